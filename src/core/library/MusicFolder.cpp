#include "core/library/MusicFolder.h"

#include "core/library/RowReader.h"
#include "core/library/SortKeys.h"

namespace lumora {

const QStringList &MusicFolder::columnNames()
{
    static const QStringList names{QStringLiteral("_id"), QStringLiteral("folder_name"),
                                   QStringLiteral("folder_name_alpha"), QStringLiteral("folder_path"),
                                   QStringLiteral("parent_id")};
    return names;
}

Row MusicFolder::toRow() const
{
    return Row(columnNames(), QVariantList{id, folderName, folderNameAlpha, folderPath,
                                           parentId ? QVariant(*parentId) : QVariant()});
}

MusicFolder MusicFolder::fromRow(const Row &row)
{
    using L = QLatin1StringView;
    const RowReader r(row, L("folder"));
    MusicFolder f;
    f.id = r.textOr(L("_id"));
    f.folderName = r.textOr(L("folder_name"));
    f.folderPath = r.textOr(L("folder_path"));
    f.parentId = r.text(L("parent_id"));
    f.fillSortKey();
    return f;
}

void MusicFolder::fillSortKey(int padWidth)
{
    folderNameAlpha = folderNameSortKey(folderName, padWidth);
}

} // namespace lumora
