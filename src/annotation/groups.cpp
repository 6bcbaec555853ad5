/*
 * Keeps the two sides of group membership in step: the groupIndex in each record and the member
 * pointers in each group. A negative groupIndex means no group. Adding appends, so existing
 * indexes stay valid, while deleting shifts them and has to renumber the records.
 */
#include "annotation/groups.h"

#include "platform/text.h"

namespace annotation {

std::string addGroup(docs::AlignDocument& doc, const std::string& name, const std::string& description,
                     int32_t color, bool lock) {
  if (name.empty()) return "There is no group name specified.";
  for (const auto& g : doc.groups)
    if (plat::equalsNoCase(g.name, name)) return "That name is already in use.\nPlease specifiy a unique group name.";
  docs::groupStruct g;
  g.name = name;
  g.description = description;
  g.color = color;
  g.lockAlignment = lock;
  doc.groups.push_back(std::move(g));
  return {};
}

void deleteGroups(docs::AlignDocument& doc, const std::vector<bool>& selected) {
  // Old index to new index, -1 for a removed group. Deleting group 1 of four gives 0, -1, 1, 2.
  std::vector<int> newIndex(doc.groups.size(), -1);
  std::vector<docs::groupStruct> kept;
  for (size_t g = 0; g < doc.groups.size(); ++g) {
    if (g < selected.size() && selected[g]) continue;
    newIndex[g] = int(kept.size());
    kept.push_back(std::move(doc.groups[g]));
  }
  doc.groups = std::move(kept);
  // Every record follows its group's new place; a record pointing past the table is freed too.
  for (auto& s : doc.seqs) {
    const int g = s->groupIndex;
    s->groupIndex = g >= 0 && g < int(newIndex.size()) ? newIndex[size_t(g)] : -1;
  }
  // Must follow the renumbering, since it drops members by their new groupIndex.
  for (auto& g : doc.groups) std::erase_if(g.members, [&](docs::seqStruct* m) { return m->groupIndex < 0; });
}

void setGroupMembers(docs::AlignDocument& doc, int g, const std::vector<docs::seqStruct*>& members,
                     const std::vector<docs::seqStruct*>& released) {
  if (g < 0 || g >= int(doc.groups.size())) return;
  // Released records come first, so one that is in both lists ends up in the group.
  for (docs::seqStruct* s : released) s->groupIndex = -1;
  for (docs::seqStruct* s : members) s->groupIndex = g;
  doc.groups[size_t(g)].members = members;
}

std::vector<docs::seqStruct*> ungroupedSequences(docs::AlignDocument& doc) {
  std::vector<docs::seqStruct*> out;
  for (auto& s : doc.seqs)
    if (s->groupIndex < 0) out.push_back(s.get());
  return out;
}

}  // namespace annotation
