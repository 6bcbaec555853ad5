#pragma once
// How many threads work side by side usefully: the processors this thread may run on, and no
// more than the processor time the process's control group grants. Under taskset or a
// container's CPU set there are fewer processors than the machine has, and a container's CPU
// quota (cgroup cpu.max) caps the time on all of them together; more threads than that only
// take turns, paying for the split without any gain. Asked each time (a few system calls),
// so a process whose processors change is followed.
#include <optional>
#include <string>
#include <string_view>

namespace plat {

unsigned usableCores();

// Whether code written for the processor's vector instructions runs: no PlainVectorPath is
// alive. Such code that is no mere fast lead-in to a plain loop has a plain path beside it
// that gives the same results, and is compiled on every machine.
bool vectorPaths();

// Whether the code written for the byte shuffle (SSSE3) runs: the processor has it and
// vectorPaths(). Each such piece of code has a plain path beside it that gives the same
// results on processors without it.
bool byteShuffle();

// While one lives, vectorPaths() and byteShuffle() are false in the whole process, so that
// the tests run the plain paths on every machine. It ends with its scope: nothing of it stays.
class PlainVectorPath {
 public:
  PlainVectorPath();
  ~PlainVectorPath();
  PlainVectorPath(const PlainVectorPath&) = delete;
  PlainVectorPath& operator=(const PlainVectorPath&) = delete;
};

namespace cores {

// The processors a cgroup v2 "cpu.max" text grants ("150000 100000": 1.5, rounded up to 2);
// none for "max" (no quota) or a text of another form.
std::optional<unsigned> quotaOfCpuMax(std::string_view text);
// The same from cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us ("-1": no quota).
std::optional<unsigned> quotaOfCfs(std::string_view quota, std::string_view period);
// The smallest quota on the way from the process's own control group up to the root, given
// the text of /proc/self/cgroup and where the control groups are mounted (/sys/fs/cgroup):
// cgroup v2's cpu.max, or v1's cpu controller files.
std::optional<unsigned> cgroupQuota(std::string_view procSelfCgroup, const std::string& root);

}  // namespace cores

}  // namespace plat
