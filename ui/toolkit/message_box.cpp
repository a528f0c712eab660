#include "ui/toolkit/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include <iostream>

#include "ui/toolkit/application.h"

namespace quintrel {
namespace {

std::function<void(const std::string&)> g_hook;

}  // namespace

void ShowErrorMessage(const std::string& text) {
    if (g_hook) {
        g_hook(text);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::cerr << text << '\n';
        return;
    }
    const Application* app = Application::Instance();
    const QString title = app != nullptr ? QString::fromStdString(app->Title()) : QString();
    QMessageBox::critical(QApplication::activeWindow(), title,
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void SetErrorMessageHook(std::function<void(const std::string&)> hook) { g_hook = std::move(hook); }

}  // namespace quintrel
