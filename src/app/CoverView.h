#pragma once

#include "core/library/CoverArtRequest.h"
#include "server/customapi/CoverArtClient.h"

#include <QCoroTask>
#include <QObject>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace lumora {

class EventBus;

// The item type's index, then id, title, album and artist, joined by "-":
// one cover view loads once per distinct text.
QString compositeKeyText(const CoverArtRequest &request);

// What a cover view knows: the request, the file it got, whether a load runs.
// Loads once per request key, and again after a finished connection while it
// still has no file (covers that failed offline appear once the server is back).
class CoverViewState : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<CoverArtResult>(CoverArtRequest, bool refresh)>;

    // Without a bus there is no reload after a connection.
    CoverViewState(Fetch fetch, EventBus *bus, QObject *parent = nullptr);

    void setRequest(const CoverArtRequest &request);
    const std::optional<CoverArtRequest> &request() const { return m_request; }
    const std::optional<QString> &file() const { return m_file; }
    bool loading() const { return m_loading; }
    int loads() const { return m_loads; }

    QCoro::Task<> loadCover();

Q_SIGNALS:
    void changed();
    // A file came back for the current request.
    void coverLoaded(const QString &file);

private:
    Fetch m_fetch;
    std::optional<CoverArtRequest> m_request;
    QString m_key;
    std::optional<QString> m_file;
    bool m_loading = false;
    int m_loads = 0;
};

// A square cover with rounded corners: the image once loaded, a light box
// while loading, else the placeholder (or a grey square).
class CoverView : public QWidget {
    Q_OBJECT
public:
    enum class Fit { contain, cover };

    CoverView(CoverViewState::Fetch fetch, EventBus *bus, int size, int radius, QWidget *parent = nullptr);

    void setRequest(const CoverArtRequest &request) { m_state.setRequest(request); }
    // Shown in the square while there is no file and no load; owned by the view.
    void setPlaceholder(QWidget *placeholder);
    void setFit(Fit fit) { m_fit = fit; }
    void setOnLoaded(std::function<void(const QString &)> onLoaded) { m_onLoaded = std::move(onLoaded); }
    CoverViewState &state() { return m_state; }
    bool showsImage() const { return !m_image.isNull(); }

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void onChanged();

    CoverViewState m_state;
    int m_size;
    int m_radius;
    Fit m_fit = Fit::cover;
    QWidget *m_placeholder = nullptr;
    QPixmap m_image;
    QString m_imageFile;
    std::function<void(const QString &)> m_onLoaded;
};

// A cover over a bold one-line title and an optional grey subtitle, `width` wide.
class CoverCard : public QWidget {
    Q_OBJECT
public:
    CoverCard(CoverViewState::Fetch fetch, EventBus *bus, const CoverArtRequest &request, const QString &title,
              const std::optional<QString> &subtitle, int width, int radius, bool startAligned, bool darkTheme,
              QWidget *parent = nullptr);
    CoverView &cover() { return *m_cover; }

private:
    CoverView *m_cover;
};

} // namespace lumora
