// The program's run once the application object exists: the one main window and the event loop.
#pragma once

#include <ostream>
#include <string>

// Makes the main window, shows it and runs the event loop until the window is closed, and returns
// the loop's exit code. When the window cannot be made (the platform has no timer to give, say),
// the error is reported as the event loop's error display reports one, and with a line on `err`,
// and the result is 1.
//
// With a design file, the signal lab opens beside the window with that design. A file that holds
// none is reported in a message box and with a line on `err`, and the program goes on without it.
int RunMainWindow(std::ostream& err, const std::string& designFile = {});
