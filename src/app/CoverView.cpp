/*
 * Loads a cover file for a request and paints it in a rounded square, alone or above a title and
 * subtitle. A new request reaches the state object, which awaits the fetch function and emits
 * changed; the view answers by decoding the file into a pixmap, switching the placeholder and
 * repainting. coverLoaded follows changed, so the pixmap is already updated when the view's
 * callback runs. The card sets fit and placeholder on its view before it hands over the request.
 */
#include "app/CoverView.h"

#include "app/AppBus.h"
#include "app/Icons.h"
#include "server/sync/BackgroundTaskEvent.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace lumora {

QString compositeKeyText(const CoverArtRequest &request)
{
    // An absent title, album or artist becomes an empty part, so the separators stay: type 1, id
    // 42 and title Blue alone give "1-42-Blue--".
    const QStringList parts{QString::number(int(request.type)), request.id, request.title.value_or(QString()),
                            request.album.value_or(QString()), request.artist.value_or(QString())};
    return parts.join(QLatin1Char('-'));
}

CoverViewState::CoverViewState(Fetch fetch, EventBus *bus, QObject *parent)
    : QObject(parent), m_fetch(std::move(fetch))
{
    if (!bus)
        return;
    onEvent<BackgroundTaskEvent>(*bus, this, [this](const BackgroundTaskEvent &e) {
        if (e.kind == BackgroundTaskKind::connectServer && !e.busy && !m_file)
            loadCover();
    });
}

void CoverViewState::setRequest(const CoverArtRequest &request)
{
    const QString key = compositeKeyText(request);
    if (m_request && key == m_key)
        return;
    // Both are stored before the call because loadCover reads them. If a load is already running
    // the call returns at once, and the running loop notices the new key.
    m_request = request;
    m_key = key;
    loadCover();
}

QCoro::Task<> CoverViewState::loadCover()
{
    if (m_loading || !m_request || !m_fetch)
        co_return;
    // The object can be destroyed while the fetch is awaited, so members are touched again only
    // after self is checked.
    QPointer<CoverViewState> self(this);
    // A request that changes while a load runs is loaded when that load ends,
    // so the view never keeps the previous item's cover.
    QString key;
    do {
        key = m_key;
        const CoverArtRequest request = *m_request;
        m_loading = true;
        ++m_loads;
        Q_EMIT changed();
        const CoverArtResult result = co_await m_fetch(request, false);
        if (!self)
            co_return;
        m_loading = false;
        // A result for an outdated key is dropped. If B replaces A during the load, A's file is
        // ignored and the loop fetches B; a change back to A in time keeps the result.
        if (key == m_key)
            m_file = result.file;
    } while (key != m_key);
    Q_EMIT changed();
    if (m_file)
        Q_EMIT coverLoaded(*m_file);
}

CoverView::CoverView(CoverViewState::Fetch fetch, EventBus *bus, int size, int radius, QWidget *parent)
    : QWidget(parent), m_state(std::move(fetch), bus, this), m_size(size), m_radius(radius)
{
    setFixedSize(size, size);
    connect(&m_state, &CoverViewState::changed, this, &CoverView::onChanged);
    connect(&m_state, &CoverViewState::coverLoaded, this, [this](const QString &file) {
        if (m_onLoaded)
            m_onLoaded(file);
    });
}

void CoverView::setPlaceholder(QWidget *placeholder)
{
    delete m_placeholder;
    m_placeholder = placeholder;
    if (!m_placeholder)
        return;
    m_placeholder->setParent(this);
    m_placeholder->setGeometry(rect());
    onChanged();
}

void CoverView::onChanged()
{
    const std::optional<QString> &file = m_state.file();
    if (!file) {
        m_image = QPixmap();
        m_imageFile.clear();
    } else if (*file != m_imageFile) {
        // Decoded and scaled once per file, not on every paint.
        m_imageFile = *file;
        // The target is in device pixels: size 100 at ratio 2 asks for 200 by 200. An 800 by 400
        // image becomes 400 by 200 with Fit::cover and 200 by 100 with Fit::contain. m_fit is read
        // only here, so it must be set before the file arrives.
        const qreal dpr = devicePixelRatioF();
        const QSize target(int(m_size * dpr), int(m_size * dpr));
        QImage image(*file);
        if (!image.isNull()) {
            image = image.scaled(target, m_fit == Fit::cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
            m_image = QPixmap::fromImage(image);
            m_image.setDevicePixelRatio(dpr);
        } else {
            m_image = QPixmap();
        }
    }
    if (m_placeholder)
        m_placeholder->setVisible(m_image.isNull() && !m_state.loading());
    update();
}

void CoverView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.setClipPath(clip);
    // The image is tested before the loading state so that an earlier cover stays on screen while
    // the next one is fetched.
    if (!m_image.isNull()) {
        p.fillRect(rect(), QColor(0xFF757575));
        const QSizeF shown = m_image.deviceIndependentSize();
        const QPointF at((width() - shown.width()) / 2, (height() - shown.height()) / 2);
        p.drawPixmap(at, m_image);
        return;
    }
    if (m_state.loading()) {
        p.fillRect(rect(), QColor(0x99EEEEEE));
        return;
    }
    if (!m_placeholder)
        p.fillRect(rect(), QColor(0xFF757575));
}

CoverCard::CoverCard(CoverViewState::Fetch fetch, EventBus *bus, const CoverArtRequest &request,
                     const QString &title, const std::optional<QString> &subtitle, int width, int radius,
                     bool startAligned, bool darkTheme, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(width);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const Qt::Alignment align = startAligned ? Qt::AlignLeft : Qt::AlignHCenter;
    m_cover = new CoverView(std::move(fetch), bus, width, radius, this);
    m_cover->setFit(CoverView::Fit::contain);
    auto *placeholder = new QLabel(iconText(icon::album));
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setFont(iconFont(int(width * 0.6)));
    // The label paints itself, outside the view's clip path, so it needs the radius in its own
    // style.
    placeholder->setStyleSheet(QStringLiteral("background: #757575; border-radius: %1px; color: rgba(%2, 0.65);")
                                   .arg(radius)
                                   .arg(darkTheme ? QStringLiteral("255, 255, 255") : QStringLiteral("0, 0, 0")));
    m_cover->setPlaceholder(placeholder);
    m_cover->setRequest(request);
    col->addWidget(m_cover, 0, align);
    col->addSpacing(4);
    auto line = [&](const QString &text, bool bold, const QString &colour) {
        auto *label = new QLabel(this);
        label->setFixedHeight(20);
        label->setAlignment(align | Qt::AlignVCenter);
        // The weight is set before measuring, so the text is shortened for the font it is drawn
        // with; the tooltip keeps the full text.
        QFont f = label->font();
        f.setBold(bold);
        label->setFont(f);
        label->setText(QFontMetrics(f).elidedText(text, Qt::ElideRight, width));
        label->setToolTip(text);
        if (!colour.isEmpty())
            label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
        col->addWidget(label);
    };
    line(title, true, {});
    if (subtitle)
        line(*subtitle, false, darkTheme ? QStringLiteral("#BDBDBD") : QStringLiteral("#757575"));
}

} // namespace lumora
