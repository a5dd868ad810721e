/*
 * Builds the texts by which songs, albums, artists and folders are sorted. The key functions share
 * buildKey(), which pads numbers, replaces Chinese characters by their pinyin initial and folds
 * case in one pass. Initials come from one process-wide InitialCache, which asks ICU on a miss and
 * remembers the answer. That cache may be used from several threads: hits take no lock, while
 * misses go through a mutex.
 */
#include "core/library/SortKeys.h"

#include "core/Log.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace lumora {

namespace {

constexpr char16_t kHanFirst = 0x4E00;
constexpr char16_t kHanLast = 0x9FA5;
constexpr char16_t kLingZero = 0x3007; // 〇
// The two cache marks lie outside "a" to "z", so they cannot be mistaken for an initial. 0 means
// not asked yet; 0xFFFF means asked without result, so such characters are not asked again either.
constexpr char16_t kUnknown = 0;
constexpr char16_t kNoReading = 0xFFFF;

// Must hold before InitialCache::lookup() is called, because the table index is computed from the
// character without a check.
bool isConvertible(char16_t c)
{
    return (c >= kHanFirst && c <= kHanLast) || c == kLingZero;
}

// ICU's Han-Latin costs tens of microseconds a call; the first letter of a
// character's reading never changes, so each is asked for once.
class InitialCache {
public:
    char16_t lookup(char16_t c)
    {
        // U+4E00 uses index 0 and U+9FA5 index 20901, the last one; "〇" lies outside that range
        // and has its own slot.
        std::atomic<char16_t> &slot = c == kLingZero ? m_zero : m_table[std::size_t(c - kHanFirst)];
        // Relaxed order is enough, as a slot is a complete value that guards no other data. Two
        // threads missing at once both compute the character and store the same result.
        const char16_t cached = slot.load(std::memory_order_relaxed);
        if (cached != kUnknown)
            return cached;
        const char16_t computed = compute(c);
        slot.store(computed, std::memory_order_relaxed);
        return computed;
    }

    void prepare()
    {
        std::lock_guard lock(m_mutex);
        create();
    }

private:
    // With m_mutex held.
    void create()
    {
        if (m_triedCreate)
            return;
        // Set before the attempt, so a failed creation is not repeated. The status is kept for the
        // warning in compute().
        m_triedCreate = true;
        m_createStatus = U_ZERO_ERROR;
        m_translit.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"),
                                                             UTRANS_FORWARD, m_createStatus));
        if (U_FAILURE(m_createStatus))
            m_translit.reset();
    }

    char16_t compute(char16_t c)
    {
        // The lock covers creation and use, so one thread at a time works with the shared
        // transliterator. create() must not lock again, since std::mutex is not recursive.
        std::lock_guard lock(m_mutex);
        create();
        if (!m_translit) {
            // Warn once, not once per character. Without a transliterator the characters stay
            // unconverted in the keys.
            if (!m_warned) {
                m_warned = true;
                logWarning(QStringLiteral("拼音转换不可用：%1").arg(QString::fromLatin1(u_errorName(m_createStatus))));
            }
            return kNoReading;
        }
        icu::UnicodeString s{static_cast<UChar>(c)};
        m_translit->transliterate(s);
        // The first letter decides: "中" is read as "zhong" and gives "z". Blanks and apostrophes
        // before it are skipped; anything else means there is no usable reading.
        for (int32_t i = 0; i < s.length(); ++i) {
            const UChar ch = s.charAt(i);
            if (ch >= u'a' && ch <= u'z')
                return ch;
            if (ch >= u'A' && ch <= u'Z')
                return char16_t(ch - u'A' + u'a');
            if (ch == u' ' || ch == u'\'')
                continue;
            break;
        }
        return kNoReading;
    }

    std::array<std::atomic<char16_t>, std::size_t(kHanLast - kHanFirst + 1)> m_table{};
    std::atomic<char16_t> m_zero{kUnknown};
    std::mutex m_mutex;
    bool m_triedCreate = false;
    bool m_warned = false;
    UErrorCode m_createStatus = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> m_translit;
};

InitialCache &initialCache()
{
    static InitialCache cache;
    return cache;
}

enum class KeyCase { Lower, Upper };

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Appends the run of ASCII digits that starts at `i`, left-padded with "0" to
// `width` digits, and returns the index after it.
qsizetype appendPaddedDigitRun(QString &out, QStringView text, qsizetype i, int width)
{
    qsizetype end = i;
    while (end < text.size() && isAsciiDigit(text[end].unicode()))
        ++end;
    // Padding makes text order follow number order: with width 10, "2" and "10" become
    // "0000000002" and "0000000010". A run longer than the width gets no zeros and is not cut.
    for (qsizetype k = end - i; k < width; ++k)
        out.append(QLatin1Char('0'));
    out.append(text.mid(i, end - i));
    return end;
}

// One pass: pad digit runs (width 0: none), convert Chinese characters, fold case.
QString buildKey(QStringView text, int padWidth, KeyCase keyCase)
{
    QString out;
    out.reserve(text.size() + (padWidth > 0 ? 10 : 0));
    // ASCII is folded on the spot; other letters wait for one pass over the whole result. That
    // pass can handle surrogate pairs and letters that change length, such as "ß" becoming "SS".
    bool needsUnicodeCase = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        if (padWidth > 0 && isAsciiDigit(c)) {
            // The helper already returns the index after the run, so the ++i below must be
            // skipped.
            i = appendPaddedDigitRun(out, text, i, padWidth);
            continue;
        }
        if (isConvertible(c)) {
            const char16_t initial = initialCache().lookup(c);
            if (initial == kNoReading) {
                out.append(QChar(c));
            } else {
                // Cached initials are lower case, so upper-case keys shift them here.
                out.append(QChar(keyCase == KeyCase::Upper ? char16_t(initial - u'a' + u'A') : initial));
            }
        } else if (c < 0x80) {
            char16_t folded = c;
            if (keyCase == KeyCase::Lower && c >= u'A' && c <= u'Z')
                folded = char16_t(c - u'A' + u'a');
            else if (keyCase == KeyCase::Upper && c >= u'a' && c <= u'z')
                folded = char16_t(c - u'a' + u'A');
            out.append(QChar(folded));
        } else {
            needsUnicodeCase = true;
            out.append(QChar(c));
        }
        ++i;
    }
    if (needsUnicodeCase)
        return keyCase == KeyCase::Lower ? out.toLower() : out.toUpper();
    return out;
}

} // namespace

void prepareSortKeys()
{
    initialCache().prepare();
}

char16_t pinyinInitialOf(char16_t han)
{
    if (!isConvertible(han))
        return 0;
    const char16_t v = initialCache().lookup(han);
    // Hides the internal mark: callers see 0 both for other characters and for Chinese ones
    // without a reading.
    return v == kNoReading ? 0 : v;
}

// Unlike buildKey() it leaves the case of other characters alone, and each input unit gives
// exactly one output unit.
QString pinyinInitials(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isConvertible(c)) {
            const char16_t initial = initialCache().lookup(c);
            out.append(QChar(initial == kNoReading ? c : initial));
        } else {
            out.append(ch);
        }
    }
    return out;
}

QString padDigitRuns(QStringView text, int width)
{
    QString out;
    out.reserve(text.size() + width);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (isAsciiDigit(text[i].unicode())) {
            i = appendPaddedDigitRun(out, text, i, width);
        } else {
            out.append(text[i]);
            ++i;
        }
    }
    return out;
}

QString songTitleSortKey(QStringView title)
{
    // For example, "第2首 B" becomes "d0000000002s b".
    return buildKey(title, 10, KeyCase::Lower);
}

QString nameSortKey(QStringView name)
{
    // Width 0 turns padding off, so digits stay as written.
    return buildKey(name, 0, KeyCase::Lower);
}

QString folderNameSortKey(QStringView name, int padWidth)
{
    return buildKey(name, padWidth, KeyCase::Upper);
}

QString artistIndexLetter(QStringView name)
{
    // Also protects the access to name[0] below.
    if (name.isEmpty())
        return QStringLiteral("#");
    // A surrogate pair is taken whole, so a character outside the basic plane is not split.
    const QString first = buildKey(name.left(QChar(name[0]).isHighSurrogate() ? 2 : 1), 0, KeyCase::Upper);
    // The size check matters because upper case can grow: "ß" gives "SS" and so falls under "#",
    // as does a name starting with a digit.
    if (first.size() == 1 && first[0] >= QLatin1Char('A') && first[0] <= QLatin1Char('Z'))
        return first;
    return QStringLiteral("#");
}

} // namespace lumora
