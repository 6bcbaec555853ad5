#pragma once
// The plasmid benches' maps: 50 features and 250 shown sites, each with its label object.
#include "plasmid/mapdoc.h"

#include <cstdint>
#include <random>
#include <string>

// Labels are placed at random in a 900 x 580 picture when `placeLabels`, else left at
// the origin for the map's own layout.
inline void addBenchFeaturesAndSites(plasmid::MapDocument& d, std::mt19937& rng, bool placeLabels) {
  const int32_t n = d.map.seqLength;
  auto label = [&d, &rng, placeLabels](const std::string& text, int32_t f, int32_t s) {
    plasmid::drawStruct o;
    o.kind = 9;
    o.text = text;
    o.featureIndex = f;
    o.shownEnzIndex = s;
    o.font = {"Arial", 8};
    if (placeLabels) {
      o.startPoint = {int32_t(rng() % 900), int32_t(rng() % 580)};
      o.endPoint = {o.startPoint.x + 7 * int32_t(text.size()), o.startPoint.y + 14};
      o.bounds = plasmid::boundsOf(o.startPoint, o.endPoint);
    }
    d.objects.push_back(o);
    return int32_t(d.objects.size()) - 1;
  };
  for (int i = 0; i < plasmid::kMaxFeatures; ++i) {
    plasmid::featureStruct f;
    f.featType = uint8_t(i % 4);
    f.featName = "gene" + std::to_string(i);
    f.featStart = 1 + i * (n / 50);
    f.featEnd = f.featStart + n / 80;
    f.featFillColor = 0x00FF00;
    f.labelObject = label(f.featName, i, -1);
    d.map.features.push_back(f);
  }
  for (int i = 0; i < plasmid::kMaxShownSites; ++i) {
    plasmid::showEnzStruct s;
    s.enzName = "Enz" + std::to_string(i);
    s.sitePos = 1 + int32_t(rng() % uint32_t(n));
    s.labelObject = label(s.enzName + " " + std::to_string(s.sitePos), -1, i);
    d.map.shownSites.push_back(s);
  }
}

// The same map for cirdna: its features as blocks, its marks and shown sites as ticks.
inline std::string cirdnaInput(const plasmid::MapDocument& d) {
  std::string cirp = "Start   1\nEnd     " + std::to_string(d.map.seqLength) + "\n\n\ngroup\n";
  for (const auto& f : d.map.features)
    cirp += "label\nBlock    " + std::to_string(f.featStart) + "   " + std::to_string(f.featEnd) + "    3\n" +
            f.featName + "\nendlabel\n";
  for (int32_t m : d.map.marks) cirp += "label\nTick     " + std::to_string(m) + "   8\n" + std::to_string(m) + "\nendlabel\n";
  for (const auto& s : d.map.shownSites)
    cirp += "label\nTick     " + std::to_string(s.sitePos) + "   8\n" + s.enzName + "\nendlabel\n";
  return cirp + "endgroup\n";
}
