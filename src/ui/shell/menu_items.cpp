/*
 * Turns a page code into fixed rows of flags for menus and toolbars, with no state kept between
 * calls. The rows are filled by position, so they depend on the field order of the two structs; as
 * the fields are all bool, a changed order would still compile.
 */
#include "ui/shell/menu_items.h"

namespace shell {

// These are the codes whose row in pageItemsFor has quickStart set, so the two lists have to
// change together.
bool showsQuickStart(int code) { return code == 6 || code == 16 || code == 19; }

std::optional<PageItems> pageItemsFor(int code) {
  switch (code) {
    case 0: return PageItems{true, false, false, false, false, false};
    case 1: case 2: case 3: case 4: case 5: case 8: case 9: case 10: case 12: case 13:
    case 15: case 17:
      return PageItems{false, true, false, true, false, false};
    case 6: case 16: case 19: return PageItems{false, true, true, true, true, false};
    case 7: return PageItems{false, true, true, true, false, false};
    case 14: return PageItems{false, true, true, true, false, true};
    case 18: return PageItems{false, true, false, true, false, true};
    default: return std::nullopt;
  }
}

DeviceItems deviceItemsFor(int code, int layoutIndex) {
  switch (code) {
    case 1: case 2: case 3: case 4: case 6: case 16: return {true, true, false, false, false};
    case 5: case 8: return {true, false, false, false, false};
    case 7: case 9: case 10: case 12: case 13: case 14: return {true, true, true, false, false};
    // Layout 3 leaves the events log out, layout 4 brings it in.
    case 15: return {true, true, layoutIndex >= 4, false, false};
    case 17: return {true, true, false, false, true};
    case 18: return {true, true, false, false, false};
    case 19: return {true, true, true, true, false};
    default: return {false, false, false, false, false};
  }
}

}  // namespace shell
