#pragma once

namespace lumora {

// False until the first setAppLocale: the text set is not chosen yet.
bool appLocaleLoaded();

} // namespace lumora
