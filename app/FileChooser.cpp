#include "app/FileChooser.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

std::vector<FileType> ParseFileFilter(const char* filter)
{
    std::vector<FileType> types;
    if (!filter)
        return types;
    std::vector<std::string> items;
    std::string item;
    for (const char* c = filter; *c; ++c) {
        if (*c == '|') {
            items.push_back(item);
            item.clear();
        } else {
            item += *c;
        }
    }
    for (std::size_t i = 0; i + 1 < items.size() && !items[i].empty(); i += 2)
        types.push_back({items[i], items[i + 1]});
    return types;
}

namespace {

// "*.png" gives "png"; a pattern without a plain extension gives none.
QString SuffixOf(const FileType& type)
{
    const auto dot = type.Pattern.rfind('.');
    if (dot == std::string::npos || type.Pattern.find_first_of("*?[", dot) != std::string::npos)
        return {};
    return QString::fromStdString(type.Pattern.substr(dot + 1));
}

} // namespace

bool ChooseSaveFileName(QWidget* owner, std::string& name, const char* filter, const char* title)
{
    const std::vector<FileType> types = ParseFileFilter(filter);
    QFileDialog dialog(owner, QString::fromUtf8(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);

    QStringList names;
    for (const FileType& type : types)
        names << QString::fromStdString(type.Name);
    if (!names.isEmpty()) {
        dialog.setNameFilters(names);
        dialog.selectNameFilter(names.front());
        dialog.setDefaultSuffix(SuffixOf(types.front()));
    }
    // The default extension follows the selected type.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& selected) {
        const auto index = names.indexOf(selected);
        dialog.setDefaultSuffix(index >= 0 ? SuffixOf(types[static_cast<std::size_t>(index)]) : QString());
    });
    if (!name.empty())
        dialog.selectFile(QFile::decodeName(name.c_str()));

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    name = QFile::encodeName(files.front()).toStdString();
    return true;
}
