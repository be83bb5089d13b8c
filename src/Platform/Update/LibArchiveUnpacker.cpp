#include "Platform/Update/LibArchiveUnpacker.h"

#include "Core/Util/SharedLibrary.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>
#include <sys/stat.h>

namespace qelvane {

namespace {

// libarchive, opened for the first update rather than linked: with its compressors and XML reader it costs a
// tray that never updates nothing.
struct Archive {
#define QELVANE_ARCHIVE_FUNCTIONS(F)                                                                                   \
    F(archive_read_new)                                                                                                \
    F(archive_read_free)                                                                                               \
    F(archive_write_disk_new)                                                                                          \
    F(archive_write_free)                                                                                              \
    F(archive_read_support_format_tar)                                                                                 \
    F(archive_read_support_filter_xz)                                                                                  \
    F(archive_read_support_filter_gzip)                                                                                \
    F(archive_read_support_filter_zstd)                                                                                \
    F(archive_write_disk_set_options)                                                                                  \
    F(archive_read_open_filename)                                                                                      \
    F(archive_error_string)                                                                                            \
    F(archive_read_next_header)                                                                                        \
    F(archive_read_data_block)                                                                                         \
    F(archive_write_header)                                                                                            \
    F(archive_write_data_block)                                                                                        \
    F(archive_write_finish_entry)                                                                                      \
    F(archive_write_close)                                                                                             \
    F(archive_entry_pathname)                                                                                          \
    F(archive_entry_filetype)                                                                                          \
    F(archive_entry_symlink)                                                                                           \
    F(archive_entry_hardlink)                                                                                          \
    F(archive_entry_set_hardlink)                                                                                      \
    F(archive_entry_set_pathname)                                                                                      \
    F(archive_entry_perm)                                                                                              \
    F(archive_entry_set_perm)                                                                                          \
    F(archive_entry_size)
#define QELVANE_ARCHIVE_MEMBER(name) decltype(&::name) name = nullptr;
    QELVANE_ARCHIVE_FUNCTIONS(QELVANE_ARCHIVE_MEMBER)
#undef QELVANE_ARCHIVE_MEMBER

    static constexpr const char* soname = "libarchive.so.13";

    // Nullptr when the library is missing or incomplete, with the reason in `error`.
    static const Archive* load(std::string& error)
    {
        static std::string loadError;
        static const std::optional<Archive> archive = []() -> std::optional<Archive> {
            const SharedLibrary* library = SharedLibrary::open(soname, &loadError);
            if (!library)
                return std::nullopt;
            Archive a;
            bool complete = true;
#define QELVANE_ARCHIVE_BIND(name) complete = complete && library->bind(a.name, #name);
            QELVANE_ARCHIVE_FUNCTIONS(QELVANE_ARCHIVE_BIND)
#undef QELVANE_ARCHIVE_BIND
            if (!complete) {
                loadError = std::string(soname) + " lacks a function this program calls";
                return std::nullopt;
            }
            return a;
        }();
        error = loadError;
        return archive ? &*archive : nullptr;
    }
#undef QELVANE_ARCHIVE_FUNCTIONS
};

// Walks the path's components; false as soon as it climbs above where it started.
bool staysBelow(const std::filesystem::path& start, const std::filesystem::path& relative)
{
    int depth = 0;
    for (const auto& part : start) {
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            ++depth;
    }
    for (const auto& part : relative) {
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    return true;
}

} // namespace

bool LibArchiveUnpacker::isConfined(std::string_view entry, std::optional<std::string_view> linkTarget)
{
    const std::filesystem::path path{std::string(entry)};
    if (entry.empty() || path.is_absolute() || !staysBelow({}, path))
        return false;
    for (const auto& part : path)
        if (part == "..")
            return false;
    if (!linkTarget)
        return true;
    const std::filesystem::path target{std::string(*linkTarget)};
    if (linkTarget->empty() || target.is_absolute())
        return false;
    return staysBelow(path.parent_path(), target);
}

std::optional<std::string> LibArchiveUnpacker::unpack(const std::filesystem::path& archive,
                                                      const std::filesystem::path& folder) const
{
    std::string loadError;
    const Archive* a = Archive::load(loadError);
    if (!a)
        return "cannot unpack: " + loadError;
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (error)
        return "cannot create " + folder.string() + ": " + error.message();
    const std::unique_ptr<struct archive, decltype(&archive_read_free)> reader(a->archive_read_new(),
                                                                               a->archive_read_free);
    const std::unique_ptr<struct archive, decltype(&archive_write_free)> writer(a->archive_write_disk_new(),
                                                                                a->archive_write_free);
    a->archive_read_support_format_tar(reader.get());
    a->archive_read_support_filter_xz(reader.get());
    a->archive_read_support_filter_gzip(reader.get());
    a->archive_read_support_filter_zstd(reader.get());
    // libarchive's own guards stay on as a second line: no "..", no writing through a link.
    a->archive_write_disk_set_options(writer.get(),
                                      ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                          ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_NO_OVERWRITE);
    if (a->archive_read_open_filename(reader.get(), archive.c_str(), 64 * 1024) != ARCHIVE_OK)
        return std::string("unreadable archive: ") + a->archive_error_string(reader.get());
    archive_entry* entry = nullptr;
    while (true) {
        const int status = a->archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        if (status != ARCHIVE_OK)
            return std::string("unreadable archive: ") + a->archive_error_string(reader.get());
        const char* name = a->archive_entry_pathname(entry);
        const std::string path = name ? name : "";
        const mode_t type = a->archive_entry_filetype(entry);
        const char* symlink = a->archive_entry_symlink(entry);
        const char* hardlink = a->archive_entry_hardlink(entry);
        if (!isConfined(path))
            return "the archive holds an entry outside its folder: " + path;
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK)
            return "the archive holds a special file: " + path;
        if (symlink && !isConfined(path, std::string_view(symlink)))
            return "the archive holds a link leaving its folder: " + path + " -> " + symlink;
        if (hardlink) {
            if (!isConfined(hardlink))
                return "the archive holds a link leaving its folder: " + path + " -> " + hardlink;
            a->archive_entry_set_hardlink(entry, (folder / hardlink).c_str());
        }
        a->archive_entry_set_pathname(entry, (folder / path).c_str());
        a->archive_entry_set_perm(entry, a->archive_entry_perm(entry) & 0777);
        if (a->archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return std::string("cannot write ") + path + ": " + a->archive_error_string(writer.get());
        if (a->archive_entry_size(entry) > 0) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            while (true) {
                const int read = a->archive_read_data_block(reader.get(), &block, &size, &offset);
                if (read == ARCHIVE_EOF)
                    break;
                if (read != ARCHIVE_OK)
                    return std::string("unreadable archive: ") + a->archive_error_string(reader.get());
                if (a->archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                    return std::string("cannot write ") + path + ": " + a->archive_error_string(writer.get());
            }
        }
        if (a->archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return std::string("cannot write ") + path + ": " + a->archive_error_string(writer.get());
    }
    if (a->archive_write_close(writer.get()) != ARCHIVE_OK)
        return std::string("cannot finish unpacking: ") + a->archive_error_string(writer.get());
    return std::nullopt;
}

} // namespace qelvane
