#include "app/Application.h"

// The demo takes no command-line arguments.
int main()
{
    return runDemo();
}
