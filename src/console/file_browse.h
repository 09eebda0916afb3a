// FILEBROWSE: the read-only text file viewer in a single-line frame, with a
// scroll bar, horizontal scrolling, colour tags and a case-insensitive
// search (Alt-F asks, Alt-R goes on from the last hit).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {

// "~~" + tag switches the colour; an empty colour means the text colour.
struct ColourTag {
  char tag = 0;
  std::string colour;
};

struct FileBrowseOptions {
  int top = 0, left = 0, bottom = 24, right = 79;
  std::string textColour;   // empty: the current standard colour
  std::string frameColour;  // empty: the current standard colour
  std::string barColour = "W/N";
  std::string thumbColour = "N/W";
  // Applied to every line after the control characters are cleaned.
  std::function<std::string(const std::string&)> filter;
  // Colour tags are interpreted only when the list is given.
  std::vector<ColourTag> tags;
};

// Shows the file (native path) until Esc. A file that cannot be opened
// shows an empty window. Restores what the window covered, the colour and
// the cursor position and shape.
void FILEBROWSE(Console& c, const std::string& path, const FileBrowseOptions& options = {});

// The search prompt and the end-of-search message (code page 852).
std::string searchPrompt();
std::string searchEndMessage(int count);

}  // namespace console
