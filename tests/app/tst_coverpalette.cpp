// The palette extractor on generated covers: which swatch each target gets.
#include "app/CoverPalette.h"

#include <QPainter>
#include <QTest>

using namespace lumora;

// Runs the extractor and the target selection on images of one or two flat colours, so the
// expected swatches follow from the colours painted.
class CoverPaletteTest : public QObject {
    Q_OBJECT

    static QImage halves(QColor left, QColor right)
    {
        // Each half covers the same number of pixels, so neither colour wins by population.
        QImage image(400, 300, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(0, 0, 200, 300, left);
        p.fillRect(200, 0, 200, 300, right);
        return image;
    }

private slots:
    void targets()
    {
        // A saturated red and a greyish blue.
        const CoverSwatches s = coverSwatchesOf(halves(QColor(220, 30, 30), QColor(100, 110, 130)));
        QVERIFY(s.vibrant);
        // The bounds are loose because quantising shifts the channels; they need to tell the red
        // half from the blue one.
        QVERIFY(s.vibrant->red() > 200 && s.vibrant->green() < 60);
        QVERIFY(s.muted);
        // Blue exceeds red in the greyish half (130 against 100) and not in the red half, so this
        // shows which half was picked.
        QVERIFY(s.muted->blue() > s.muted->red());
        QVERIFY(!s.lightVibrant); // nothing light and saturated
    }

    void emptyAndFlatCovers()
    {
        QCOMPARE(coverSwatchesOf(QImage()), CoverSwatches{});
        QImage black(64, 64, QImage::Format_RGB32);
        black.fill(Qt::black);
        // Black is in no target's lightness range.
        QCOMPARE(coverSwatchesOf(black), CoverSwatches{});
    }

    void aSwatchServesOneTarget()
    {
        QImage one(64, 64, QImage::Format_RGB32);
        one.fill(QColor(230, 60, 60));
        // One flat colour gives a single swatch. The results follow the order of the targets:
        // vibrant takes the swatch, and the second target stays empty instead of sharing it.
        const auto picked = pickSwatches(extractPaletteSwatches(one),
                                         {PaletteTarget::vibrant(), PaletteTarget::lightVibrant()});
        QVERIFY(picked[0]);
        QVERIFY(!picked[1]);
    }

    void extractsFromAReducedCopy()
    {
        QImage big(3000, 3000, QImage::Format_RGB32);
        big.fill(QColor(40, 160, 80));
        const auto swatches = extractPaletteSwatches(big);
        QCOMPARE(swatches.size(), 1);
        // The original has 9,000,000 pixels; a population of 112 * 112 = 12,544 shows that the
        // reduced copy was counted.
        QCOMPARE(swatches.first().population, 112 * 112);
    }
};

QTEST_GUILESS_MAIN(CoverPaletteTest)
#include "tst_coverpalette.moc"
