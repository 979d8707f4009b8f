#include "app/Application.h"
#include "app/HugePageRelaunch.h"

// The demo ignores its command-line arguments; they only pass through the
// relaunch unchanged.
int main(int, char** argv)
{
    relaunchWithHugePageMalloc(argv);
    return runDemo();
}
