// The application's message boxes, the handler wrapper that shows what a
// handler threw, and the desktop's file choosers.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <iostream>

#include "toolkit/application.h"
#include "toolkit/qt_widgets.h"

namespace quintrel {

namespace {
std::function<void(const std::string&)> g_error_sink;
}  // namespace

namespace {
// A message box of the program's title over the active window; without a
// widget application, a line on standard error; where tests installed a sink,
// the sink.
void ShowMessage(QMessageBox::Icon icon, const std::string& message) {
    if (g_error_sink) {
        g_error_sink(message);
        return;
    }
    const QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::cerr << message << '\n';
        return;
    }
    const Application* app = Application::Instance();
    const QString title = app != nullptr ? QString::fromStdString(app->Title()) : QString();
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
}  // namespace

void Application::ShowError(const std::string& message) { ShowMessage(QMessageBox::Critical, message); }

void Application::RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowError(error.what());
    } catch (...) {
        ShowError("Unknown error");
    }
}

void Application::SetErrorSink(std::function<void(const std::string&)> sink) { g_error_sink = std::move(sink); }

namespace {
std::function<std::vector<std::string>(const std::string&)> g_file_chooser_sink;

std::vector<std::string> LocalNames(const QStringList& names) {
    std::vector<std::string> paths;
    for (const QString& name : names) {
        if (!name.isEmpty()) paths.push_back(QFile::encodeName(name).toStdString());
    }
    return paths;
}
}  // namespace

void Application::ShowInformation(const std::string& message) { ShowMessage(QMessageBox::Information, message); }

std::vector<std::string> Application::AskFilesToOpen(const std::string& title, const std::string& filter) {
    if (g_file_chooser_sink) return g_file_chooser_sink(title);
    return LocalNames(QFileDialog::getOpenFileNames(QApplication::activeWindow(), QString::fromStdString(title),
                                                    QString(), QString::fromStdString(filter)));
}

std::vector<std::string> Application::AskFileToSave(const std::string& title, const std::string& suggested,
                                                    const std::string& filter) {
    if (g_file_chooser_sink) return g_file_chooser_sink(title);
    return LocalNames({QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(title),
                                                    QFile::decodeName(suggested.c_str()),
                                                    QString::fromStdString(filter))});
}

void Application::SetFileChooserSink(std::function<std::vector<std::string>(const std::string& title)> sink) {
    g_file_chooser_sink = std::move(sink);
}

}  // namespace quintrel
