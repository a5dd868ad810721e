#pragma once

#include "core/Enums.h"

#include <QWidget>

#include <functional>

namespace lumora {

// "连接至" / "Connect to": one row per server kind in a rounded card, and the
// feedback link under it.
class ServerChoicePage : public QWidget {
    Q_OBJECT
public:
    ServerChoicePage(std::function<void(ServerKind)> onSelect, std::function<void()> onFeedback,
                     QWidget *parent = nullptr);
};

} // namespace lumora
