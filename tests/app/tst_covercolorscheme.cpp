// The artist page's colours from a cover: which target gives the background
// by theme, the title colour that reads on the first colour, the route keys.
#include "app/CoverColorScheme.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace lumora;

namespace {

// Two flat colours side by side give the extractor two clear swatches of equal weight. The right
// width is side - side / 2, so an odd side leaves no transparent column.
QImage halves(QColor left, QColor right, int side = 400)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(0, 0, side / 2, side, left);
    p.fillRect(side / 2, 0, side - side / 2, side, right);
    return image;
}

// Relative luminance as in the WCAG contrast formula: each channel is made linear, then weighted.
// Black gives 0 and white 1, so their contrast is 1.05 / 0.05 = 21.
double luminance(const QColor &c)
{
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
}

} // namespace

class CoverColorSchemeTest : public QObject {
    Q_OBJECT

private slots:
    void backgroundByTheme_data()
    {
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("background");
        // Light muted (greyish, light) and light vibrant (saturated, light).
        const QColor lightMuted(200, 190, 180), lightVibrant(255, 140, 160);
        // Both candidates are in the image here, so the row tests the preference. The next row
        // swaps the muted colour for a deep blue, which leaves the light vibrant one as the
        // choice.
        QTest::newRow("light: light muted first") << lightMuted << lightVibrant << false << lightMuted;
        QTest::newRow("light: light vibrant without a muted one")
            << QColor(40, 40, 200) << lightVibrant << false << lightVibrant;
        const QColor darkMuted(60, 55, 50), darkVibrant(120, 10, 20);
        // The expected colour is on the right in this row and on the left in the next, so the side
        // of the image can't be what decides.
        QTest::newRow("dark: dark muted first") << darkVibrant << darkMuted << true << darkMuted;
        QTest::newRow("dark: dark vibrant next") << darkVibrant << QColor(250, 250, 250) << true << darkVibrant;
    }
    void backgroundByTheme()
    {
        QFETCH(QColor, left);
        QFETCH(QColor, right);
        QFETCH(bool, dark);
        QFETCH(QColor, background);
        CoverColorScheme scheme;
        applyCoverSwatches(scheme, dark, extractPaletteSwatches(halves(left, right)));
        QVERIFY(scheme.backgroundColor);
        // With five bits a channel moves in steps of 8: 190 can come back as 184. A difference
        // below 9 per channel accepts that and still tells the test colours apart.
        const QColor found = QColor::fromRgba(*scheme.backgroundColor);
        // The quantiser keeps five bits per channel.
        QVERIFY2(std::abs(found.red() - background.red()) < 9 && std::abs(found.green() - background.green()) < 9
                     && std::abs(found.blue() - background.blue()) < 9,
                 qPrintable(found.name()));
        QVERIFY(scheme.primaryColor);
        QVERIFY(scheme.titleColor);
    }

    void titleTextReads_data()
    {
        // The white column says whether white text is expected: on dark backgrounds yes, on light
        // ones no.
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("white");
        QTest::newRow("white") << QColor(Qt::white) << false;
        QTest::newRow("black") << QColor(Qt::black) << true;
        QTest::newRow("navy") << QColor(1, 60, 107) << true;
        QTest::newRow("yellow") << QColor(250, 220, 60) << false;
    }
    void titleTextReads()
    {
        QFETCH(QColor, background);
        QFETCH(bool, white);
        const QColor text = titleTextColourOn(background);
        // The red channel is enough to tell white text from dark text.
        QCOMPARE(text.red() == 255, white);
        // Blended over the background it keeps a contrast of at least 3 to 1.
        const double a = text.alphaF();
        // The text is translucent, so contrast is measured on the colour the eye gets: text times
        // alpha plus background times the rest. Black at alpha 0.5 over white would be seen as 0.5
        // grey.
        const QColor seen = QColor::fromRgbF(float(text.redF() * a + background.redF() * (1 - a)),
                                             float(text.greenF() * a + background.greenF() * (1 - a)),
                                             float(text.blueF() * a + background.blueF() * (1 - a)));
        const double l1 = luminance(seen) + 0.05, l2 = luminance(background) + 0.05;
        // Larger over smaller makes the ratio work for light and dark text alike. The limit is
        // slightly under 3 to leave room for rounding.
        QVERIFY(std::max(l1, l2) / std::min(l1, l2) >= 2.95);
        QVERIFY(text.alpha() < 255); // the least opacity, not a solid colour
    }

    void noCoverOrNoColourLeavesAllAbsent()
    {
        // The same scheme goes through each call, so a value set by an absent path, an unreadable
        // file or a transparent image would show in the comparison that follows.
        CoverColorScheme none;
        loadCoverColors(none, true, std::nullopt);
        loadCoverColors(none, true, QStringLiteral("/no/such/file.png"));
        QCOMPARE(none, CoverColorScheme{});
        QTemporaryDir dir;
        QImage clear(64, 64, QImage::Format_ARGB32);
        // This file exists and loads, unlike the one above, but has no visible pixel to take a
        // colour from. PNG keeps the transparency.
        clear.fill(Qt::transparent);
        const QString file = dir.filePath("clear.png");
        QVERIFY(clear.save(file));
        loadCoverColors(none, false, file);
        QCOMPARE(none, CoverColorScheme{});
        const QueryParams keys = none.toQueryParams();
        // The keys are present even without colours; the values are what is missing.
        QCOMPARE(keys.size(), 3);
        for (const auto &[key, value] : keys)
            QVERIFY2(!value, qPrintable(key));
    }

    // The large cover is read as a small copy, and the scheme comes from a file.
    void readsASmallCopy()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("big.jpg");
        QVERIFY(halves(QColor(200, 190, 180), QColor(255, 140, 160), 1000).save(file));
        const QImage small = readCoverThumbnail(file);
        // The source is 1000 pixels a side, so a result within 112 shows that the reader reduced
        // it.
        QVERIFY(std::max(small.width(), small.height()) <= 112);
        CoverColorScheme s;
        loadCoverColors(s, false, file);
        QVERIFY(s.backgroundColor);
    }
};

// No GUI application is started: the tests work on QImage and files, without widgets.
QTEST_GUILESS_MAIN(CoverColorSchemeTest)
#include "tst_covercolorscheme.moc"
