#include "platform/cores.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <optional>
#include <string>

#include <sched.h>

// Work is split by the processors the program may run on (taskset, a container's CPU set), not
// by the machine's count: pinned to one processor, nothing is split.
TEST(UsableCores, FollowsTheProcessorsThisThreadMayRunOn) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_LE(plat::usableCores(), unsigned(CPU_COUNT(&all)));
  EXPECT_GE(plat::usableCores(), 1u);

  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const unsigned pinned = plat::usableCores();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(pinned, 1u);
}

// A container's CPU quota: the processor time granted, in processors rounded up.
TEST(UsableCores, QuotaTexts) {
  const struct {
    const char* text;
    std::optional<unsigned> cores;
  } cpuMax[] = {
      {"max 100000\n", std::nullopt},     {"200000 100000\n", 2u}, {"150000 100000\n", 2u},
      {"50000 100000\n", 1u},             {"1000 100000", 1u},     {"400000 100000", 4u},
      {"100000 50000\n", 2u},             {"", std::nullopt},      {"200000\n", std::nullopt},
      {"-1 100000\n", std::nullopt},      {"0 100000\n", std::nullopt}, {"200000 0\n", std::nullopt},
      {"2x0000 100000\n", std::nullopt},  {"max\n", std::nullopt},
  };
  for (const auto& c : cpuMax) EXPECT_EQ(plat::cores::quotaOfCpuMax(c.text), c.cores) << '"' << c.text << '"';

  EXPECT_EQ(plat::cores::quotaOfCfs("-1\n", "100000\n"), std::nullopt);
  EXPECT_EQ(plat::cores::quotaOfCfs("300000\n", "100000\n"), 3u);
  EXPECT_EQ(plat::cores::quotaOfCfs("250000\n", "100000\n"), 3u);
  EXPECT_EQ(plat::cores::quotaOfCfs("", "100000\n"), std::nullopt);
  EXPECT_EQ(plat::cores::quotaOfCfs("300000\n", ""), std::nullopt);
}

// The quota of the process's own control group, found through /proc/self/cgroup's text: the
// smallest on the way up, in either version's files; groups of other controllers don't count.
TEST(UsableCores, QuotaOfTheProcesssOwnControlGroup) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string root = dir.path().toStdString();
  auto put = [&](const std::string& file, const std::string& text) {
    const std::string path = root + "/" + file;
    QDir().mkpath(QString::fromStdString(path.substr(0, path.rfind('/'))));
    std::ofstream(path) << text;
  };
  // cgroup v2: a limit on the slice above the process's own group, none on the group itself.
  put("cpu.max", "max 100000\n");
  put("user.slice/cpu.max", "300000 100000\n");
  put("user.slice/app.scope/cpu.max", "max 100000\n");
  put("other/cpu.max", "100000 100000\n");
  // cgroup v1, mounted under the controllers' names.
  put("cpu,cpuacct/docker/c1/cpu.cfs_quota_us", "150000\n");
  put("cpu,cpuacct/docker/c1/cpu.cfs_period_us", "100000\n");
  put("cpu,cpuacct/docker/cpu.cfs_quota_us", "-1\n");
  put("cpu,cpuacct/docker/cpu.cfs_period_us", "100000\n");
  // Only "cpu" beside the controllers' own folder.
  put("cpu/lone/cpu.cfs_quota_us", "500000\n");
  put("cpu/lone/cpu.cfs_period_us", "100000\n");
  put("memory/docker/c1/memory.max", "1000000\n");

  const struct {
    const char* cgroup;
    std::optional<unsigned> cores;
  } cases[] = {
      {"0::/user.slice/app.scope\n", 3u},
      {"0::/user.slice\n", 3u},
      {"0::/\n", std::nullopt},
      {"0::/other\n", 1u},
      {"0::/nowhere/deeper\n", std::nullopt},
      {"12:memory:/docker/c1\n2:cpu,cpuacct:/docker/c1\n0::/\n", 2u},
      {"2:cpuacct,cpu:/docker/c1\n", std::nullopt},  // a mount of that name is not there, nor "cpu/docker/c1"
      {"3:cpu:/lone\n", 5u},
      {"4:memory:/docker/c1\n", std::nullopt},
      {"2:cpu,cpuacct:/docker/c1\n0::/other\n", 1u},
      {"", std::nullopt},
      {"garbage\n0:/x\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::cores::cgroupQuota(c.cgroup, root), c.cores) << c.cgroup;
}
