#include "app/Application.h"

// The demo ignores its command-line arguments.
int main()
{
    return runDemo();
}
