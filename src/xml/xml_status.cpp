/*
 * Turns statuses and errno values into the library's terms. xmlStatusKey gives each status a text
 * key, and xmlStatusFromErrno folds system errors into the file statuses that LoadFile and
 * SaveFile report.
 */
#include "xml/xml_status.h"

#include <cerrno>

namespace ravelin {

// kOk has an empty key, and any status not listed falls to the generic XmlCtlError key.
std::string_view xmlStatusKey(int status) {
    switch (status) {
    case xmlstatus::kOk:
        return {};
    case xmlstatus::kAllocMemory:
        return "AllocMemory";
    case xmlstatus::kFileAuxError:
        return "FileAuxError";
    case xmlstatus::kFileExists:
        return "FileExists";
    case xmlstatus::kFileExistsNot:
        return "FileExistsNot";
    case xmlstatus::kFileShare:
        return "FileShare";
    case xmlstatus::kFileHandleOvl:
        return "FileHandleOvl";
    case xmlstatus::kFileRead:
        return "FileRead";
    case xmlstatus::kFileWrite:
        return "FileWrite";
    case xmlstatus::kFileTooLarge:
        return "FileTooLarge";
    case xmlstatus::kBadHeader:
        return "XmlCtlBadHeader";
    case xmlstatus::kUnexpectedChar:
        return "XmlCtlUnexpectedChar";
    case xmlstatus::kOpenBracketExpected:
        return "XmlCtlOpenBracketExpected";
    case xmlstatus::kCloseBracketExpected:
        return "XmlCtlCloseBracketExpected";
    case xmlstatus::kAntiTagExpected:
        return "XmlCtlAntiTagExpected";
    case xmlstatus::kUnmatchingAntitag:
        return "XmlCtlUnmatchingAntitag";
    case xmlstatus::kBadTagName:
        return "XmlCtlBadTagName";
    case xmlstatus::kBadAttrName:
        return "XmlCtlBadAttrName";
    case xmlstatus::kEqualExpected:
        return "XmlCtlEqualExpected";
    case xmlstatus::kQuoteExpected:
        return "XmlCtlQuoteExpected";
    default:
        return "XmlCtlError";
    }
}

// Missing paths, denied access, existing files and exhausted descriptors each get their own
// status. Every other errno becomes kFileAuxError, which saveStatusFromErrno turns into kFileWrite
// when saving.
int xmlStatusFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return xmlstatus::kFileExistsNot;
    case EACCES:
    case EPERM:
    case EROFS:
        return xmlstatus::kFileShare;
    case EEXIST:
        return xmlstatus::kFileExists;
    case EMFILE:
    case ENFILE:
        return xmlstatus::kFileHandleOvl;
    default:
        return xmlstatus::kFileAuxError;
    }
}

} // namespace ravelin
