#include "pages/settings/MakerAddresses.h"

namespace lumora {

namespace {
// The maker's own host; its pages are published with the releases.
const QString kSite = QStringLiteral("https://lumora.invalid/");
} // namespace

// No update file is published yet: the check is skipped with one log line.
QString MakerAddresses::updateFile() { return QString(); }
QString MakerAddresses::versionsArticle() { return kSite + QStringLiteral("versions"); }
QString MakerAddresses::officialSite() { return kSite; }
QString MakerAddresses::operationGuide() { return kSite + QStringLiteral("help/guide"); }
QString MakerAddresses::faqArticle() { return kSite + QStringLiteral("help/faq"); }
QString MakerAddresses::customApiArticle() { return kSite + QStringLiteral("help/custom-api"); }
QString MakerAddresses::issuePage() { return kSite + QStringLiteral("issues"); }
QString MakerAddresses::feedbackMail() { return QStringLiteral("feedback@lumora.invalid"); }
QString MakerAddresses::quoteApi() { return QStringLiteral("https://v1.hitokoto.cn/"); }
QString MakerAddresses::quoteSite() { return QStringLiteral("https://hitokoto.cn/"); }
QString MakerAddresses::baiduTranslateSite() { return QStringLiteral("https://fanyi-api.baidu.com/"); }

QStringList MakerAddresses::webAddresses()
{
    QStringList out{versionsArticle(), officialSite(), operationGuide(), faqArticle(), customApiArticle(),
                    issuePage(),       quoteApi(),     quoteSite(),      baiduTranslateSite()};
    if (!updateFile().isEmpty())
        out.append(updateFile());
    return out;
}

} // namespace lumora
