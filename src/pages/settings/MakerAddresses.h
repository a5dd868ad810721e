#pragma once

#include <QString>
#include <QStringList>

namespace lumora {

// Every outside address the settings, help and update pages use, in one
// place and all https. An empty update-file address turns the check off.
struct MakerAddresses {
    static QString updateFile();
    static QString versionsArticle();
    static QString officialSite();
    static QString operationGuide();
    static QString faqArticle();
    static QString customApiArticle();
    static QString issuePage();
    static QString feedbackMail();
    static QString quoteApi();
    static QString quoteSite();
    static QString baiduTranslateSite();
    // The web addresses above (not the mail address), for the https rule's check.
    static QStringList webAddresses();
};

} // namespace lumora
