#pragma once

#include <QString>

namespace lumora {

// Sort keys of the library records. Chinese characters ("〇" and U+4E00 to
// U+9FA5) become the first letter of their pinyin (lower case); every other
// character is kept.
QString pinyinInitials(QStringView text);

// Every run of ASCII digits left-padded with "0" to `width` digits; longer
// runs are kept whole.
QString padDigitRuns(QStringView text, int width);

// "title_alpha" of a song: digit runs padded to 10, converted, lower case.
QString songTitleSortKey(QStringView title);
// "artist_alpha", "album_alpha" of songs and albums, "title_alpha" of albums:
// converted, lower case.
QString nameSortKey(QStringView name);
// "folder_name_alpha": digit runs padded to `padWidth`, converted, upper case.
QString folderNameSortKey(QStringView name, int padWidth = 10);
// The index letter of an artist name: the first character converted and in
// upper case when that is "A" to "Z", else "#".
QString artistIndexLetter(QStringView name);

// The pinyin initial of one Chinese character, or 0 when it has none. Each
// character is asked of ICU's transliterator once and then remembered.
char16_t pinyinInitialOf(char16_t han);

// Sets up that transliterator now: the first set-up takes a tenth of a
// second or more, which the synchronisation spends on the database thread
// rather than on the first page of songs. Safe on any thread; logs nothing
// (a failure is logged at the first use).
void prepareSortKeys();

} // namespace lumora
