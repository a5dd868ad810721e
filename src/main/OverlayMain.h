#pragma once

namespace lumora {

// The floating desktop-lyric instance ("lumora --overlay"). It reads state
// messages, one JSON object a line, from its standard input and exits when
// that input closes.
int overlayMain(int argc, char **argv);

} // namespace lumora
