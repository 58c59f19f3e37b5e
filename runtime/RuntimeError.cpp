#include "runtime/RuntimeError.h"

namespace qorvane {
namespace {

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

RuntimeError::RuntimeError(int number, std::u16string description)
    : std::runtime_error(Utf8(description)), number_(number), description_(std::move(description)) {}

namespace errors {

RuntimeError Raise(int number) {
  const char16_t* text = u"应用程序定义的错误或对象定义的错误";
  switch (number) {
    case kInvalidProcedureCall: text = u"无效的过程调用或参数"; break;
    case kOutOfMemory: text = u"内存溢出"; break;
    case kSubscriptOutOfRange: text = u"下标越界"; break;
    case kBadFileNameOrNumber: text = u"文件名或文件号错误"; break;
    case kFileNotFound: text = u"文件未找到"; break;
    case kBadFileMode: text = u"文件方式错误"; break;
    case kFileAlreadyOpen: text = u"文件已打开"; break;
    case kDeviceIoError: text = u"设备 I/O 错误"; break;
    case kDiskFull: text = u"磁盘已满"; break;
    case kInputPastEndOfFile: text = u"输入超出文件尾"; break;
    case kTooManyFiles: text = u"文件太多"; break;
    case kPermissionDenied: text = u"拒绝的权限"; break;
    case kPathFileAccessError: text = u"路径/文件访问错误"; break;
    case kPathNotFound: text = u"路径未找到"; break;
    case kResourceNotFound: text = u"找不到资源"; break;
    case kInvalidPropertyValue: text = u"无效的属性值"; break;
    case kInvalidPropertyArrayIndex: text = u"无效的属性数组索引"; break;
    case kCannotOpenClipboard: text = u"不能打开剪贴板"; break;
    default: break;
  }
  return RuntimeError(number, text);
}

}  // namespace errors
}  // namespace qorvane
