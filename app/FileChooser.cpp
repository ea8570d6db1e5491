#include "app/FileChooser.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

QString FileTypeFilterText(const FileType& type)
{
    QStringList patterns;
    for (const std::string& pattern : type.Patterns)
        patterns << QString::fromStdString(pattern);
    return QStringLiteral("%1 (%2)").arg(QString::fromStdString(type.Name), patterns.join(QLatin1Char(' ')));
}

std::size_t FileTypeOfExtension(std::span<const FileType> types, const QString& extension)
{
    for (std::size_t i = 0; i < types.size(); ++i)
        if (extension.compare(QString::fromStdString(types[i].DefaultExtension), Qt::CaseInsensitive) == 0)
            return i;
    return types.size();
}

bool ChooseSaveFileName(QWidget* owner, std::string& name, std::span<const FileType> types, const char* title,
                        std::size_t selectedType)
{
    QFileDialog dialog(owner, QString::fromUtf8(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);

    QStringList filters;
    for (const FileType& type : types)
        filters << FileTypeFilterText(type);
    const auto extensionOf = [&](qsizetype index) {
        return index >= 0 && index < static_cast<qsizetype>(types.size())
                   ? QString::fromStdString(types[static_cast<std::size_t>(index)].DefaultExtension)
                   : QString();
    };
    if (!filters.isEmpty()) {
        const qsizetype selected = selectedType < types.size() ? static_cast<qsizetype>(selectedType) : 0;
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters[selected]);
        dialog.setDefaultSuffix(extensionOf(selected));
    }
    // The default extension follows the selected type. The proposed name
    // comes after the type, whose selection would rewrite its extension.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&](const QString& selected) { dialog.setDefaultSuffix(extensionOf(filters.indexOf(selected))); });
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
