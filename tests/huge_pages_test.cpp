// Reading the kernel's huge-page mode. GL-free; the huge pages themselves
// are checked on the real program by the whole-program script.

#include <gtest/gtest.h>

#include "app/HugePages.h"

namespace {

TEST(HugePages, OnlyTheMadviseModeGivesThemOnRequest)
{
    EXPECT_TRUE(hugePagesOnRequest("always [madvise] never\n"));
    EXPECT_FALSE(hugePagesOnRequest("[always] madvise never\n")) << "every process has them already";
    EXPECT_FALSE(hugePagesOnRequest("always madvise [never]\n"));
    EXPECT_FALSE(hugePagesOnRequest("")) << "no such file: a kernel without them";
}

} // namespace
