#include "runtime/RuntimeError.h"

#include "runtime/Utf8.h"

namespace qorvane {

RuntimeError::RuntimeError(int number, std::u16string description)
    : std::runtime_error(runtime::Utf8(description)), number_(number), description_(std::move(description)) {}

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
