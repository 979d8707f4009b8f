#pragma once
// The shared full-screen quad (positions and texture coordinates) drawn by
// every post pass and by the brightness overlay. Created on first use.

void drawQuad();
