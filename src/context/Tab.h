#pragma once

#include <vector>

class DBGrid;

// The main window's size and, once its first resize rule has set it, the size of the main tab
// control: what the tabs' layout rules read.
struct WindowSize {
    int W, H;    // the window
    int PW, PH;  // the main tab control
};

// The two accounting options that show or hide parts of the tabs.
enum class Option { Staff, Ingredient };

// A tab of the main window owns its controls' layout rules, its option rules and the grids it
// fits at the login; the main window calls them in the order its steps require.
class Tab {
  public:
    virtual ~Tab() = default;
    // Places the controls that follow the window's size; each rule uses what the rules before
    // it set.
    virtual void layOut(const WindowSize&) {}
    // Shows or hides the parts that depend on an option.
    virtual void applyOption(Option, bool) {}
    // The grids whose columns the login fits to their contents.
    virtual std::vector<DBGrid*> gridsToFit() const { return {}; }
};
