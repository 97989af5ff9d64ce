// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "updater/Fmain.h"

#include "ui_UpdateWindow.h"
#include "updater/SelfRemovalScript.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <climits>

namespace {

// The application's title, which its message boxes carry.
constexpr char ApplicationTitle[] = "Update";

} // namespace

TForm1::TForm1(UpdaterEnvironment environment, UpdaterWindowSeams seams, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TForm1>()), m_environment(std::move(environment)),
      m_seams(std::move(seams))
{
    ui->setupUi(this);
    // A fixed single border with the system menu only: no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(384, 154);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    connect(ui->btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    connect(ui->btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    FormCreate();
}

TForm1::~TForm1() = default;

QProgressBar *TForm1::pb1() const
{
    return ui->pb1;
}

QProgressBar *TForm1::pb2() const
{
    return ui->pb2;
}

QPushButton *TForm1::btn1() const
{
    return ui->btn1;
}

QPushButton *TForm1::btn2() const
{
    return ui->btn2;
}

void TForm1::FormCreate()
{
    m_executablePath = m_environment.executablePath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                              : m_environment.executablePath;
    UpdaterDir = QFileInfo(m_executablePath).absolutePath();
    if (!UpdaterDir.endsWith(QLatin1Char('/')))
        UpdaterDir += QLatin1Char('/');
}

void TForm1::btn1Click()
{
    ui->btn1->setEnabled(false);
    m_running = true;
    try {
        if (const std::optional<QString> programName =
                runUpdate(m_environment, UpdaterDir, m_executablePath, *this))
            closeme(*programName);
    } catch (const std::exception &error) {
        // What the application's default error report would show; the updater stays in place.
        showMessage(QString::fromStdString(error.what()));
    }
    m_running = false;
    ui->btn1->setEnabled(true);
    requestTerminate();
}

void TForm1::btn2Click()
{
    requestTerminate();
}

void TForm1::closeme(const QString &name)
{
    SelfRemovalScript::start(m_environment, m_executablePath, UpdaterDir, name);
    m_closing = true;
    close();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // During a run the close box only asks the application to end; the run goes on to its end.
    if (m_running && !m_closing) {
        event->ignore();
        requestTerminate();
        return;
    }
    event->accept();
}

void TForm1::requestTerminate()
{
    m_ending = true;
    if (m_seams.terminate)
        m_seams.terminate();
    else
        QCoreApplication::quit();
}

void TForm1::setFileProgressMaximum(qint64 maximum)
{
    m_fileMaximum = maximum;
    m_fileUnit = 1;
    while (maximum / m_fileUnit > INT_MAX)
        m_fileUnit *= 2;
    // A range of 0..0 would turn the bar into a busy indicator.
    ui->pb1->setRange(0, std::max(1, static_cast<int>(maximum / m_fileUnit)));
    ui->pb1->setValue(0);
}

void TForm1::setFileProgress(qint64 position)
{
    ui->pb1->setValue(static_cast<int>(std::clamp<qint64>(position, 0, m_fileMaximum) / m_fileUnit));
}

void TForm1::setTotalProgressMaximum(int maximum)
{
    ui->pb2->setRange(0, maximum);
    ui->pb2->setValue(0);
}

void TForm1::advanceTotalProgress()
{
    ui->pb2->setValue(std::min(ui->pb2->value() + 1, ui->pb2->maximum()));
}

void TForm1::processEvents()
{
    QCoreApplication::processEvents();
}

void TForm1::showMessage(const QString &text)
{
    // A box shown while the application ends closes at once by itself.
    if (m_ending)
        return;
    const QString title = QString::fromLatin1(ApplicationTitle);
    if (m_seams.messageBox) {
        m_seams.messageBox(title, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, this);
    box.exec();
}
