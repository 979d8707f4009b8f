/*
 * Points descriptor 1 at a temporary file, then puts the old descriptor back and reads the file
 * into a string. The active flag makes that restoring step run once, whether text() or the
 * destructor gets there first.
 */
#include "support/StdoutCapture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

StdoutCapture::StdoutCapture()
{
    // Text buffered earlier would otherwise end up in the capture.
    std::cout.flush();
    std::fflush(stdout);
    char pathTemplate[] = "/tmp/ombral-stdout-XXXXXX";
    int captureFd = mkstemp(pathTemplate);
    if (captureFd < 0)
        return;
    capturePath = pathTemplate;
    savedFd = dup(STDOUT_FILENO);
    dup2(captureFd, STDOUT_FILENO);
    close(captureFd);
    active = true;
}

StdoutCapture::~StdoutCapture()
{
    restore();
}

void StdoutCapture::restore()
{
    if (!active)
        return;
    // Pushes out what is still buffered while descriptor 1 leads to the file.
    std::cout.flush();
    std::fflush(stdout);
    dup2(savedFd, STDOUT_FILENO);
    close(savedFd);
    active = false;
    std::ifstream file(capturePath, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    captured = content.str();
    std::remove(capturePath.c_str());
}

std::string StdoutCapture::text()
{
    restore();
    return captured;
}
