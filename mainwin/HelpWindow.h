#pragma once
// The help window: Japanese pages shipped inside the program, one per
// command, one for the properties dialog and one for the tool bars, with a
// contents page, back and forward. A command that is not built yet gets a
// note on its page saying so.

#include <QSet>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

class QAction;

namespace mainwin {

/// Shows the pages and marks the pages of unbuilt commands.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    void setUnbuilt(const QSet<QString>& names) { m_unbuilt = names; }
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QSet<QString> m_unbuilt;
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    /// Commands whose pages say that they are not built yet.
    void setUnbuilt(const QSet<QString>& names);
    /// Opens the contents page.
    void showContents();
    /// Opens the page of a command ("New") or another page ("TPropertyDialog").
    void showPage(const QString& name);
    /// The page shown, without its extension ("index", "New", ...).
    QString pageName() const;
    HelpBrowser* browser() const { return m_browser; }

    /// The resource path of a page (":/help/New.html").
    static QString pagePath(const QString& name);

private:
    HelpBrowser* m_browser = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
};

} // namespace mainwin
