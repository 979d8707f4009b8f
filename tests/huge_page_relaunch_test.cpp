// The relaunch that asks the C library for huge pages: reading the kernel's
// mode and composing the tunables without repeating or overriding a
// request. GL-free; the relaunch itself is checked on the real program by
// the whole-program script.

#include <gtest/gtest.h>

#include "app/HugePageRelaunch.h"

namespace {

TEST(HugePageRelaunch, OnlyTheMadviseModeAsksForARelaunch)
{
    EXPECT_TRUE(hugePagesOnRequest("always [madvise] never\n"));
    EXPECT_FALSE(hugePagesOnRequest("[always] madvise never\n")) << "every process has them already";
    EXPECT_FALSE(hugePagesOnRequest("always madvise [never]\n"));
    EXPECT_FALSE(hugePagesOnRequest("")) << "no such file: a kernel without them";
}

TEST(HugePageRelaunch, TheRequestIsAddedToThePresentTunables)
{
    const std::string request = "glibc.malloc.hugetlb=1:glibc.malloc.arena_max=1";
    const struct {
        const char* present;
        std::optional<std::string> expected;
    } cases[] = {
        {nullptr, request},
        {"", request},
        {"glibc.malloc.check=3", "glibc.malloc.check=3:" + request},
        {"glibc.malloc.check=3:glibc.malloc.mmap_threshold=4096",
         "glibc.malloc.check=3:glibc.malloc.mmap_threshold=4096:" + request},
        // Already relaunched, or the user's own choice: left as it is.
        {"glibc.malloc.hugetlb=1:glibc.malloc.arena_max=1", std::nullopt},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", std::nullopt},
        {"glibc.malloc.arena_max=8", std::nullopt},
        // Only a whole name counts.
        {"xglibc.malloc.hugetlb=0", "xglibc.malloc.hugetlb=0:" + request},
    };
    for (const auto& row : cases)
        EXPECT_EQ(tunablesWithHugePages(row.present), row.expected)
            << "present: " << (row.present != nullptr ? row.present : "(unset)");
}

} // namespace
