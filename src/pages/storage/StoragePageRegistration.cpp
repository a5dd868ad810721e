/*
 * Adds the storage route, whose factory builds a page from the shared storage manager and the
 * notices of the context it is opened in.
 */
#include "pages/storage/StoragePageRegistration.h"

#include "app/AppContext.h"
#include "app/NoticeState.h"
#include "app/PageRegistry.h"
#include "pages/storage/StoragePage.h"

namespace lumora {

void registerStoragePage(PageRegistry &registry, StorageManager &storage,
                         std::function<std::optional<QString>()> currentSongCachePath)
{
    // The storage manager is held by reference and must outlive this entry; the path function is
    // copied into the factory and on into each page's services.
    registry.add(QStringLiteral("/settings/storage"),
                 [&storage, currentSongCachePath](const Location &, AppContext &context) -> QWidget * {
                     NoticeState &notices = context.notices;
                     StoragePageState::Services services{
                         storage, currentSongCachePath,
                         [&notices](const QString &text) { notices.showLoading(text); },
                         [&notices] { notices.dismiss(); },
                         [&notices](const QString &text) { notices.showError(text); }};
                     return new StoragePage(context, std::move(services));
                 });
}

} // namespace lumora
