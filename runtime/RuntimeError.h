#pragma once

#include <stdexcept>
#include <string>

namespace qorvane {

// A failure raised by a system call or a procedure: the error number and its
// description. Numbers and texts are those of the Chinese Visual Basic
// runtime, which is what this program's users know; the error box words the
// number in the user's language (runtime::ErrorText).
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, std::u16string description);

  int Number() const noexcept { return number_; }
  const std::u16string& Description() const noexcept { return description_; }

 private:
  int number_;
  std::u16string description_;
};

namespace errors {
inline constexpr int kInvalidProcedureCall = 5;  // 无效的过程调用或参数
inline constexpr int kOutOfMemory = 7;           // 内存溢出
inline constexpr int kSubscriptOutOfRange = 9;   // 下标越界
inline constexpr int kBadFileNameOrNumber = 52;  // 文件名或文件号错误
inline constexpr int kFileNotFound = 53;         // 文件未找到
inline constexpr int kBadFileMode = 54;          // 文件方式错误
inline constexpr int kFileAlreadyOpen = 55;      // 文件已打开
inline constexpr int kDeviceIoError = 57;        // 设备 I/O 错误
inline constexpr int kDiskFull = 61;             // 磁盘已满
inline constexpr int kInputPastEndOfFile = 62;   // 输入超出文件尾
inline constexpr int kTooManyFiles = 67;         // 文件太多
inline constexpr int kPermissionDenied = 70;     // 拒绝的权限
inline constexpr int kPathFileAccessError = 75;  // 路径/文件访问错误
inline constexpr int kPathNotFound = 76;         // 路径未找到
inline constexpr int kResourceNotFound = 326;    // 找不到资源
inline constexpr int kInvalidPropertyValue = 380;  // 无效的属性值
inline constexpr int kInvalidPropertyArrayIndex = 381;  // 无效的属性数组索引
inline constexpr int kCannotOpenClipboard = 521;   // 不能打开剪贴板

// The error with its standard description, in Chinese.
RuntimeError Raise(int number);
}  // namespace errors

}  // namespace qorvane
