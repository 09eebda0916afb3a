#include "storage/error.h"

#include <cerrno>

#include "storage/codepage.h"

namespace storage {

std::string Error::summarize(const ErrorDescription& d) {
  std::string s = d.subsystem + "/" + std::to_string(static_cast<int>(d.genCode));
  if (!d.description.empty()) s += " " + cp852::toUtf8(d.description);
  if (!d.fileName.empty()) s += ": " + d.fileName;
  if (!d.operation.empty()) s += " (" + cp852::toUtf8(d.operation) + ")";
  if (d.osCode) s += " [DOS Error " + std::to_string(d.osCode) + "]";
  return s;
}

void raise(GenCode code, std::string description, std::string fileName, std::string operation, int osCode) {
  ErrorDescription d;
  d.genCode = code;
  d.subsystem = "DBFNTX";
  d.description = std::move(description);
  d.fileName = std::move(fileName);
  d.operation = std::move(operation);
  d.osCode = osCode;
  // The storage layer says 5 only for what the file system itself refused
  // (permissions, a read-only file system); another station's hold is 32.
  d.accessRefused = osCode == 5;
  // The table driver numbers its errors 1000 + general code; failures of
  // the file system may be retried or passed over, damaged data may not.
  d.subCode = 1000 + static_cast<int>(code);
  switch (code) {
    case GenCode::Open:
    case GenCode::Create:
    case GenCode::Read:
    case GenCode::Write:
    case GenCode::AppendLock:
    case GenCode::Lock:
    case GenCode::Shared:
      d.canRetry = true;
      d.canDefault = true;
      break;
    default:
      break;
  }
  throw Error(std::move(d));
}

int dosErrorCode(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case EEXIST:
      return 80;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
      return 32;  // held by another process: sharing violation
    case ENOSPC:
      return 39;
    case EIO:
      return 29;
    default:
      return 21;  // "drive not ready" stands for any other device failure
  }
}

std::string dosErrorText(int dosCode) {
  using namespace literals;
  switch (dosCode) {
    case 2:
      return "nie ma takiego pliku"_cp;
    case 3:
      return "nie ma takiej ścieżki"_cp;
    case 4:
      return "za dużo otwartych plików"_cp;
    case 5:
      return "brak dostępu (uprawnienia lub zapis zabroniony)"_cp;
    case 6:
      return "błędny uchwyt pliku"_cp;
    case 8:
      return "brak pamięci"_cp;
    case 21:
      return "urządzenie nie jest gotowe"_cp;
    case 29:
      return "błąd zapisu lub odczytu urządzenia"_cp;
    case 32:
      return "plik używany przez inny proces"_cp;
    case 33:
      return "część pliku zablokowana przez inny proces"_cp;
    case 39:
      return "dysk jest pełny"_cp;
    case 80:
      return "plik już istnieje"_cp;
    default:
      return {};
  }
}

}  // namespace storage
