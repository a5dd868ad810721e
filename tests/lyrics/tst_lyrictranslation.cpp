/*
 * Runs the lyric and description translation code without a network: a scripted translator looks
 * answers up in a table, and a recording toaster keeps what the user would have been shown. Lyric
 * tests go through one helper that hands both to addLyricTranslations together with a cache, then
 * compare the resulting text, the questions asked and the toasts. Translator, cache and toaster
 * are renewed before each test but kept within it, so a second call shows what was remembered and
 * what is asked again. The description tests press the toggle of DescriptionTranslation and read
 * its state.
 */
#include "core/Texts.h"
#include "lyrics/DescriptionTranslation.h"
#include "lyrics/LyricToaster.h"
#include "lyrics/LyricTranslation.h"
#include "lyrics/LyricTranslator.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTest>

#include <memory>

using namespace lumora;
using namespace std::chrono_literals;

namespace {

// Answers from a table: a text maps to its translation, "!" fails, a text
// missing from the table comes back unchanged.
class ScriptedTranslator : public LyricTranslator {
public:
    QHash<QString, QString> answers;
    QStringList asked;
    // At zero the coroutine runs to its end without suspending; a positive delay makes it wait on
    // the event loop, which gives a test time to look at the state in between.
    std::chrono::milliseconds delay{0};

    // The text is taken by value so that the coroutine frame owns it and it is still valid after
    // the wait below.
    QCoro::Task<Result<TranslationResult>> translate(QString text, TargetLanguage) override
    {
        // Noted before the wait and before the answer is known, so failed and still running
        // requests count as asked too.
        asked << text;
        if (delay.count() > 0) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(delay);
            co_await timer;
        }
        const QString answer = answers.value(text, text);
        if (answer == QStringLiteral("!"))
            co_return Failure::network(QStringLiteral("connection refused"));
        co_return TranslationResult{answer};
    }
};

class RecordingToaster : public LyricToaster {
public:
    QStringList infos, errors, progress;
    int dismissed = 0;
    void showInfo(const QString &text) override { infos << text; }
    void showSuccess(const QString &) override {}
    void showError(const QString &text) override { errors << text; }
    void showProgress(double fraction, const QString &text) override
    {
        progress << text + QStringLiteral("@") + QString::number(fraction, 'f', 2);
    }
    void dismissProgress() override { ++dismissed; }
};

} // namespace

class TestLyricTranslation : public QObject {
    Q_OBJECT

    std::shared_ptr<ScriptedTranslator> translator;
    std::shared_ptr<TranslationCache> cache;
    RecordingToaster toaster;

    // Blocks in an event loop until the whole lyric is done. The cache is the fixture's, so a
    // second call within a test sees what the first one stored.
    QString translate(const QString &lrc)
    {
        return QCoro::waitFor(addLyricTranslations(lrc, TargetLanguage::zhCn, translator, cache, &toaster));
    }

private Q_SLOTS:
    void initTestCase() { setAppLocale(AppLocale::En); }
    void init()
    {
        translator = std::make_shared<ScriptedTranslator>();
        cache = std::make_shared<TranslationCache>();
        // Without this, errors and progress of one test would be counted in the next, as the same
        // object serves them all.
        toaster = RecordingToaster{};
    }

    void translatesEveryLineWithProgress()
    {
        translator->answers = {{QStringLiteral("Hello"), QStringLiteral("你好")}, {QStringLiteral("World"), QStringLiteral("世界")}};
        // The later line stands first: the output is sorted by time, while the questions follow
        // the order in the text.
        const QString out = translate(QStringLiteral("[ti:x]\n[00:02.00]World\n[00:01.00]Hello"));
        QCOMPARE(out, QStringLiteral("[ti:x]\n[00:01.00]Hello\n[00:01.00]你好\n[00:02.00]World\n[00:02.00]世界"));
        QCOMPARE(translator->asked, (QStringList{"World", "Hello"})); // entry order, one after another
        QCOMPARE(toaster.progress, (QStringList{"1/2@0.50", "2/2@1.00"}));
        QCOMPARE(toaster.dismissed, 1);
        QVERIFY(toaster.errors.isEmpty());
    }

    void linesWithTranslationsAskNothing()
    {
        // Lines that share a timestamp count as a text with its translation, whether there are two
        // of them, as at 1 s, or three, as at 2 s.
        const QString out = translate(QStringLiteral("[00:01.00]Hello\n[00:01.00]你好\n[00:02.00]a\n[00:02.00]b\n[00:02.00]c"));
        QCOMPARE(out, QStringLiteral("[00:01.00]Hello\n[00:01.00]你好\n[00:02.00]a\n[00:02.00]b\n[00:02.00]c"));
        QVERIFY(translator->asked.isEmpty());
        QVERIFY(toaster.progress.isEmpty());
    }

    void aChorusIsAskedOnce()
    {
        translator->answers = {{QStringLiteral("La la"), QStringLiteral("啦啦")}};
        // "La la" is due at 1, 20 and 30 s, so one answer has to appear three times. The x is not
        // in the table, comes back unchanged and adds no line.
        const QString out = translate(QStringLiteral("[00:01.00][00:20.00]La la\n[00:10.00]x\n[00:30.00]La la"));
        QCOMPARE(translator->asked.count(QStringLiteral("La la")), 1);
        QCOMPARE(out.count(QStringLiteral("啦啦")), 3);
        // The owner's cache serves the next call as well.
        translator->asked.clear();
        translate(QStringLiteral("[00:05.00]La la"));
        QVERIFY(translator->asked.isEmpty());
    }

    void sameTextGetsNoLineAndIsAskedAgain()
    {
        const QString lrc = QStringLiteral("[00:01.00]你好");
        QCOMPARE(translate(lrc), lrc);
        // An answer equal to the question is not stored, which is why the second run asks again
        // instead of reading the cache.
        QVERIFY(cache->isEmpty());
        translate(lrc);
        QCOMPARE(translator->asked, (QStringList{"你好", "你好"}));
    }

    void aFailingLineIsSkippedOnceToastedAndRetried()
    {
        translator->answers = {{QStringLiteral("one"), QStringLiteral("!")},
                               {QStringLiteral("two"), QStringLiteral("二")},
                               {QStringLiteral("three"), QStringLiteral("!")}};
        const QString lrc = QStringLiteral("[00:01.00]one\n[00:02.00]two\n[00:03.00]three");
        QCOMPARE(translate(lrc), QStringLiteral("[00:01.00]one\n[00:02.00]two\n[00:02.00]二\n[00:03.00]three"));
        QCOMPARE(toaster.errors, QStringList{lyricTranslationFailedText()});
        // Just the success is stored; a stored failure would keep the next run from asking again.
        QCOMPARE(*cache, (TranslationCache{{QStringLiteral("two"), QStringLiteral("二")}}));
        translator->answers.insert(QStringLiteral("one"), QStringLiteral("一"));
        translator->asked.clear();
        QCOMPARE(translate(lrc).count(QLatin1Char('\n')), 4); // one and two translated, three still failing
        QCOMPARE(translator->asked, (QStringList{"one", "three"}));
    }

    void anEmptyAnswerIsAFailure()
    {
        // Two spaces: a blank answer counts as empty, adds no line, and is toasted like a failed
        // request.
        translator->answers = {{QStringLiteral("x"), QStringLiteral("  ")}};
        QCOMPARE(translate(QStringLiteral("[00:01.00]x")), QStringLiteral("[00:01.00]x"));
        QVERIFY(cache->isEmpty());
        QCOMPARE(toaster.errors.size(), 1);
    }

    void bracketedTextIsSentWhole()
    {
        translate(QStringLiteral("[00:01.00]Hi【嗨】"));
        QCOMPARE(translator->asked, QStringList{QStringLiteral("Hi【嗨】")});
    }

    void untimedTextComesBackUnchanged()
    {
        QCOMPARE(translate(QStringLiteral("No lyrics")), QStringLiteral("No lyrics"));
        QVERIFY(translator->asked.isEmpty());
    }

    void descriptionToggle()
    {
        translator->answers = {{QStringLiteral("Bio"), QStringLiteral("简介")}};
        translator->delay = 30ms;
        DescriptionTranslation d(QStringLiteral("Bio"),
                                 {[this] { return std::static_pointer_cast<LyricTranslator>(translator); },
                                  [] { return TargetLanguage::zhCn; }, &toaster});
        QCOMPARE(d.buttonText(), QStringLiteral("Show Translation"));
        // A QCoro task starts running when it is called, not when it is awaited, so the toggle is
        // already busy on the next line.
        auto first = d.toggleDescriptionTranslation();
        QVERIFY(d.isTranslating());
        QCOMPARE(d.buttonText(), QStringLiteral("Translating..."));
        // A second press while the first runs does nothing.
        QCoro::waitFor(d.toggleDescriptionTranslation());
        QCoro::waitFor(first);
        QCOMPARE(translator->asked.size(), 1);
        QVERIFY(d.showTranslation());
        QCOMPARE(d.shownText(), QStringLiteral("简介"));
        QCOMPARE(d.buttonText(), QStringLiteral("Show Original Text"));
        // Later presses flip without asking again.
        QCoro::waitFor(d.toggleDescriptionTranslation());
        QCOMPARE(d.shownText(), QStringLiteral("Bio"));
        QCoro::waitFor(d.toggleDescriptionTranslation());
        QCOMPARE(d.shownText(), QStringLiteral("简介"));
        QCOMPARE(translator->asked.size(), 1);
    }

    void descriptionFailureKeepsTheOriginal()
    {
        translator->answers = {{QStringLiteral("Bio"), QStringLiteral("!")}};
        DescriptionTranslation d(QStringLiteral("Bio"),
                                 {[this] { return std::static_pointer_cast<LyricTranslator>(translator); },
                                  [] { return TargetLanguage::zhCn; }, &toaster});
        QCoro::waitFor(d.toggleDescriptionTranslation());
        QVERIFY(!d.isTranslating());
        QVERIFY(!d.showTranslation());
        QVERIFY(!d.translatedText());
        QCOMPARE(d.shownText(), QStringLiteral("Bio"));
        QCOMPARE(toaster.errors.size(), 1);
    }

    void descriptionWithoutTranslator()
    {
        // The getter hands out a null pointer, as when no service is set up; the press ends in a
        // toast and leaves the toggle idle.
        DescriptionTranslation d(QStringLiteral("Bio"), {[] { return std::shared_ptr<LyricTranslator>(); },
                                                         [] { return TargetLanguage::zhCn; }, &toaster});
        QCoro::waitFor(d.toggleDescriptionTranslation());
        QCOMPARE(toaster.errors, QStringList{QStringLiteral("Please configure the translation service to use")});
        QVERIFY(!d.isTranslating());
    }
};

QTEST_GUILESS_MAIN(TestLyricTranslation)
#include "tst_lyrictranslation.moc"
