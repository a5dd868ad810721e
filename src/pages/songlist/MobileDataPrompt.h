#pragma once

#include <QCoroTask>

namespace lumora {

class DialogHost;
class SettingsStore;

// Before streaming over mobile data while that is not allowed: "解除"
// (allow from now on, saved), "仅本次解除" (this once) or "取消".
QCoro::Task<bool> askMobileDataPrompt(DialogHost &dialogs, SettingsStore &settings);

} // namespace lumora
