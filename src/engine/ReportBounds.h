#pragma once

#include <QString>
#include <QtGlobal>
#include <utility>

// What one prepared report may hold, far beyond any paper of the program, so that preparing,
// drawing and saving it stay within seconds and a few hundred megabytes whatever the template
// and the data. Preparing stops once a bound is passed; saved pages beyond them are refused
// when they are read and when they are saved.
struct ReportBounds {
    static constexpr int kMaxPages = 2000;
    static constexpr qint64 kMaxItems = 200'000;         // objects placed on all pages together
    static constexpr qint64 kMaxCharacters = 1'000'000;  // characters of the texts laid out
    static constexpr int kMaxTitleLength = 255;
};

// Counts what a report holds while it grows; ReportError in the operator's words once a bound
// of ReportBounds is passed, after `source` ("Файл «…»") when one is given.
class ReportTally {
  public:
    explicit ReportTally(QString source = {}) : source_(std::move(source)) {}

    void addPages(qint64 count);
    void addItems(qint64 count);
    void addCharacters(qint64 count);
    // Fails as addCharacters would, without adding: for texts measured before they are placed.
    void requireRoom(qint64 characters) const;

  private:
    [[noreturn]] void beyond(qint64 bound, const QString& what) const;

    QString source_;
    qint64 pages_ = 0;
    qint64 items_ = 0;
    qint64 characters_ = 0;
};
