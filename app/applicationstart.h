#pragma once

// Creates the application object, applies the styles and the font, shows
// the main window and runs the event loop. The window's destructor ends
// the process, so this does not return normally.
int runApplication(int& argc, char** argv);
