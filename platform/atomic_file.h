// Writing a file so that a failure never damages what was there before, and
// so that what is there is never damaged by a success either.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quintrel {

// A file that could not be written. what() names the file and the reason.
class FileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Who chose a file's name, which decides what a symbolic link under that
// name means.
enum class FileNaming {
    // A fixed name the program chose, in the working directory (the chart
    // pictures, the report). A symbolic link found there was planted by
    // someone else: it is replaced by the new file, never followed.
    Program,
    // A name the user gave on the command line. A symbolic link is the
    // user's way of saying where the file lives: it is followed (through
    // any chain of links), the file it points to is replaced beside it, and
    // the link stays as it was.
    User,
};

// Writes `content` to `path` by what is found there:
// - nothing: a new regular file (mode 0666 less the umask);
// - a regular file the process may not write (a read-only file of an
//   ordinary user): FileWriteError, the file left as it is, as a shell
//   redirection or cp would refuse it;
// - a regular file: replaced only once the new content is complete. The
//   bytes go to a new temporary file in the same directory, which is flushed
//   to disk and renamed over the old one. The new file keeps the old one's
//   permission bits, and its owner and group where the process may set them
//   (set-user-ID and set-group-ID bits are dropped where it may not);
// - a character or block device, a FIFO, a socket (/dev/null, /dev/stdout on
//   a terminal or a pipe): written into, never renamed over. A FIFO at a
//   program-chosen name must already have a reader (the write would wait for
//   one otherwise); one at a user-given name waits for its reader as a shell
//   redirection does;
// - a directory: FileWriteError;
// - a symbolic link: see FileNaming.
// On failure a temporary file is removed, an earlier regular file stays as
// it was, and FileWriteError is thrown. A reader that goes away in the middle
// (a closed pipe) is a failure, not a signal that ends the program.
void WriteFileReplacing(const std::string& path, std::string_view content,
                        FileNaming naming = FileNaming::Program);

// Looks at `path` the way WriteFileReplacing would write it, and throws the
// FileWriteError that writing would certainly end in, without writing
// anything: no folder of that name, a folder the process may not make files
// in, a directory at the name, a read-only file, a chain of links that goes
// round. What only the write itself finds out (a full disk, a FIFO without
// a reader) is not known here.
void CheckFileWritable(const std::string& path, FileNaming naming = FileNaming::Program);

// True when `path` names the file that standard output is connected to
// (/dev/stdout, /dev/fd/1, the tty or pipe itself, the file it is
// redirected into).
bool IsStandardOutput(const std::string& path);

}  // namespace quintrel
