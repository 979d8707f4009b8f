#pragma once
// Loads the OpenGL entry points for the current context. Fails when there is
// no current context or it offers less than OpenGL 3.0.

bool loadGlEntryPoints();
