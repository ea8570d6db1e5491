#include "cli/BatchOptions.h"
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <sched.h>

// Without --jobs a batch runs as many workers as this process has cores to
// run on: a narrower affinity mask (taskset, a container's share) means
// fewer, not the machine's count. Linux-only: the mask is set with Linux's
// own call.
TEST(CliOptions, JobsDefaultToTheCoresThisProcessMayRunOnLinux)
{
    cpu_set_t original;
    CPU_ZERO(&original);
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    std::vector<int> cores;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &original))
            cores.push_back(cpu);
    if (cores.size() < 2)
        GTEST_SKIP() << "one core only: no narrower mask to set";
    for (std::size_t allowed = 1; allowed < cores.size() && allowed <= 4; ++allowed) {
        cpu_set_t narrower;
        CPU_ZERO(&narrower);
        for (std::size_t i = 0; i < allowed; ++i)
            CPU_SET(cores[i], &narrower);
        ASSERT_EQ(sched_setaffinity(0, sizeof narrower, &narrower), 0);
        const int jobs = BatchJobCount(CliOptions{});
        ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
        EXPECT_EQ(jobs, static_cast<int>(allowed)) << "cores allowed: " << allowed;
    }
    EXPECT_EQ(BatchJobCount(CliOptions{}), std::min(static_cast<int>(cores.size()), MaxBatchJobs));
}
