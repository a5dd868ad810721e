#pragma once

#include <QStringList>
#include <QWidget>

namespace lumora {

// The alphabet bar at a list's right edge: the letters centred top to
// bottom; pressing or dragging over them picks a letter, shown in a bubble
// left of the bar while the bar is held.
class ArtistIndexBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 24;
    static constexpr int kLetterHeight = 16;

    explicit ArtistIndexBar(QWidget *parent = nullptr);
    void setLetters(QStringList letters);
    const QStringList &letters() const { return m_letters; }
    // The letter at a point of the bar, or -1.
    int letterAt(const QPoint &point) const;
    QRect letterRect(int index) const;
    int touched() const { return m_touched; }
    // The bubble's place in the parent's coordinates (valid while touched).
    QRect bubbleRect() const;

Q_SIGNALS:
    void letterPicked(const QString &letter);
    void touchChanged();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void touch(const QPoint &point);

    QStringList m_letters;
    int m_touched = -1;
};

// The bubble that shows the touched letter.
class ArtistIndexBubble : public QWidget {
    Q_OBJECT
public:
    explicit ArtistIndexBubble(QWidget *parent = nullptr);
    void setLetter(const QString &letter);
    const QString &letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_letter;
};

} // namespace lumora
