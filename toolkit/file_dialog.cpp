#include "toolkit/file_dialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QUrl>

#include "toolkit/application.h"
#include "toolkit/qt_text.h"

namespace quillora {
namespace {

TFileDialog::Responder& CurrentResponder() {
  // Dialogs run on the window thread only.
  static TFileDialog::Responder responder;
  return responder;
}

// The role under which the sidebar's model keeps each entry's folder, as
// Qt's own dialog sets it (QUrlModel::UrlRole).
constexpr int kSidebarUrlRole = Qt::UserRole + 1;

QString CleanFolder(const QUrl& url) {
  return QDir::cleanPath(url.toLocalFile());
}

// The sidebar shows each folder by its own name, and renames it so again
// whenever the folder's details change; the places keep theirs.
void NamePlaces(QFileDialog& dialog,
                const std::vector<TFileDialog::Place>& places) {
  auto* sidebar = dialog.findChild<QAbstractItemView*>("sidebar");
  if (sidebar == nullptr || sidebar->model() == nullptr) return;
  QAbstractItemModel* model = sidebar->model();
  auto rename = [model, places] {
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex entry = model->index(row, 0);
      const QString folder = CleanFolder(entry.data(kSidebarUrlRole).toUrl());
      for (const TFileDialog::Place& place : places) {
        const QString name = ToQString(place.name);
        if (folder == QDir::cleanPath(ToQString(place.folder)) &&
            entry.data(Qt::DisplayRole).toString() != name) {
          model->setData(entry, name, Qt::DisplayRole);
        }
      }
    }
  };
  QObject::connect(model, &QAbstractItemModel::dataChanged, &dialog, rename);
  QObject::connect(model, &QAbstractItemModel::rowsInserted, &dialog, rename);
  rename();
  // Wide enough for the names in full.
  sidebar->setMinimumWidth(sidebar->sizeHintForColumn(0) +
                           2 * sidebar->frameWidth() + 8);
}

// The sidebar lists the computer and the home folder, as the dialog does of
// itself, then the places. The dialog remembers its sidebar from one run to
// the next; set afresh each time, it shows no folder of an earlier run (an
// installation moved, another XDG_DATA_HOME).
void AddPlaces(QFileDialog& dialog,
               const std::vector<TFileDialog::Place>& places) {
  if (places.empty()) return;
  QList<QUrl> urls = {QUrl("file:"), QUrl::fromLocalFile(QDir::homePath())};
  for (const TFileDialog::Place& place : places) {
    urls.append(QUrl::fromLocalFile(ToQString(place.folder)));
  }
  dialog.setSidebarUrls(urls);
  NamePlaces(dialog, places);
}

// The extension of a Qt filter's first pattern ("ogg" of "Ogg Vorbis
// (*.ogg *.oga)"), or "" when it names none ("All files (*)").
QString FilterSuffix(const QString& filter) {
  const qsizetype open = filter.lastIndexOf('(');
  const qsizetype close = filter.lastIndexOf(')');
  if (open < 0 || close < open) return {};
  const QString first = filter.mid(open + 1, close - open - 1)
                            .section(' ', 0, 0, QString::SectionSkipEmpty);
  if (!first.startsWith("*.")) return {};
  const QString suffix = first.mid(2);
  if (suffix.contains('*') || suffix.contains('?') || suffix.contains('[')) {
    return {};
  }
  return suffix;
}

}  // namespace

void TFileDialog::SetResponder(Responder responder) {
  CurrentResponder() = std::move(responder);
}

TFileDialog::TFileDialog(TComponent* owner, Kind kind)
    : TComponent(owner), kind_(kind) {}

std::string ToQtFilter(const std::string& filter) {
  std::string result;
  std::size_t pos = 0;
  while (pos < filter.size()) {
    std::size_t bar = filter.find('|', pos);
    const std::string description = filter.substr(pos, bar - pos);
    if (bar == std::string::npos) break;
    std::size_t next = filter.find('|', bar + 1);
    std::string patterns =
        filter.substr(bar + 1, next == std::string::npos ? std::string::npos
                                                         : next - bar - 1);
    pos = next == std::string::npos ? filter.size() : next + 1;
    std::string qtPatterns;
    std::size_t start = 0;
    while (start <= patterns.size()) {
      std::size_t semicolon = patterns.find(';', start);
      std::string pattern = patterns.substr(start, semicolon - start);
      if (pattern == "*.*") pattern = "*";  // every file, with or without a dot
      if (!pattern.empty())
        qtPatterns += (qtPatterns.empty() ? "" : " ") + pattern;
      if (semicolon == std::string::npos) break;
      start = semicolon + 1;
    }
    if (!result.empty()) result += ";;";
    result += description + " (" + qtPatterns + ")";
  }
  return result;
}

bool TFileDialog::Execute() {
  std::optional<std::string> chosen;
  if (const Responder& responder = CurrentResponder()) {
    chosen = responder(*this);
  } else {
    QFileDialog dialog(DialogParent(), ToQString(title_),
                       ToQString(initialDir_));
    dialog.setNameFilters(ToQString(ToQtFilter(filter_)).split(";;"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(enableSizing_);
    if (kind_ == Kind::kOpen) {
      dialog.setAcceptMode(QFileDialog::AcceptOpen);
      dialog.setFileMode(fileMustExist_ ? QFileDialog::ExistingFile
                                        : QFileDialog::AnyFile);
    } else {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setOption(QFileDialog::DontConfirmOverwrite, !overwritePrompt_);
    }
    // "*.qlr" or "qlr": the suffix a typed name without one receives,
    // unless the filter chosen names one of its own.
    std::string suffix = defaultExt_;
    if (suffix.rfind("*.", 0) == 0) suffix = suffix.substr(2);
    if (!suffix.empty() && suffix[0] == '.') suffix = suffix.substr(1);
    const QString defaultSuffix = ToQString(suffix);
    const auto followFilter = [&dialog, defaultSuffix](const QString& filter) {
      const QString suffix = FilterSuffix(filter);
      dialog.setDefaultSuffix(suffix.isEmpty() ? defaultSuffix : suffix);
    };
    followFilter(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, followFilter);
    AddPlaces(dialog, places_);
    if (dialog.exec() == QDialog::Accepted &&
        !dialog.selectedFiles().isEmpty()) {
      chosen = FromQString(dialog.selectedFiles().front());
    }
  }
  if (!chosen) return false;
  fileName_ = *chosen;
  return true;
}

void TFileDialog::PublishProperties(PropertyList& properties) {
  TComponent::PublishProperties(properties);
  auto text = [&](const char* name, std::string* field) {
    properties.AddText(
        name, "", [field](const std::string& v) { *field = v; },
        [field] { return *field; });
  };
  text("Title", &title_);
  text("Filter", &filter_);
  text("DefaultExt", &defaultExt_);
  text("InitialDir", &initialDir_);
  text("FileName", &fileName_);
  auto flag = [&](const char* name, bool initial, bool* field) {
    properties.AddBoolean(
        name, initial, [field](bool v) { *field = v; },
        [field] { return *field; });
  };
  flag("HideReadOnly", false, &hideReadOnly_);
  flag("EnableSizing", true, &enableSizing_);
  flag("OverwritePrompt", false, &overwritePrompt_);
  flag("FileMustExist", false, &fileMustExist_);
}

}  // namespace quillora
