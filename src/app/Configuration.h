#pragma once
// Reads the window settings (size, full screen, multisample count) from the
// key/value lines of the configuration file into the process-wide settings.

#include <istream>
#include <string>

extern const std::string configurationPath;  // "assets/config.ini"

// Reads configurationPath; a missing file leaves every setting as it is.
void readConfiguration();
// Applies the lines of an open configuration text, in order.
void applyConfiguration(std::istream& lines);
