// A host's input, named by the const control it reads: mapped to the engine's
// own control, then taken as the engine's own user input.
#include <algorithm>

#include "engine/engine.h"

namespace kelvora {

template <typename C>
C* Engine::own(const C& control) {
  // A search among the few hundred controls: a host names a number's cell by
  // its number (userClickNumber), so a spin never comes this way.
  const std::vector<Control*>& all = registry_.all();
  const auto found = std::find(all.begin(), all.end(), static_cast<const Control*>(&control));
  return found == all.end() ? nullptr : static_cast<C*>(*found);
}

bool Engine::userClick(const PushButton& button) {
  PushButton* mine = own(button);
  return mine && userClick(*mine);
}

bool Engine::userSelect(const ComboBox& box, int itemIndex) {
  ComboBox* mine = own(box);
  return mine && userSelect(*mine, itemIndex);
}

bool Engine::userSetPosition(const TrackBar& bar, int position) {
  TrackBar* mine = own(bar);
  return mine && userSetPosition(*mine, position);
}

bool Engine::userSetChecked(const CheckBox& box, bool checked) {
  CheckBox* mine = own(box);
  return mine && userSetChecked(*mine, checked);
}

bool Engine::userSetValue(const SpinEdit& edit, int value) {
  SpinEdit* mine = own(edit);
  return mine && userSetValue(*mine, value);
}

}  // namespace kelvora
