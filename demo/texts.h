// Every console text of the demonstration, in one place, written once in UTF-8. The console module
// converts them to the console's encoding at output; the factorial table file takes them in GBK.
#ifndef CJD_DEMO_TEXTS_H
#define CJD_DEMO_TEXTS_H

namespace text {

// Section 1: storage display.
inline constexpr const char* kStorageTitle = "超高精度数储存模式:";
inline constexpr const char* kStorageLayout =
    "{符号位，{有效数字}，幂,  10000进制位数，10进制位数，} \n"
    "a1={0,{214,3421,2222,1234},16,4,16}\ta2={1,{-3421,-214,-2},-9,3,9}\n"
    "a3={0,{2314},0,1,4}\ta4={0,{1234,432,2222,2344,2445,4324,5},16,7,21},";

// Section 2: assignment check.
inline constexpr const char* kAssignmentTitle = "检验整型数据赋值 与 超精度数  赋值函数";
inline constexpr const char* kAssignFromInteger = "**num=%ld 运行（a1=num）  a1=";
inline constexpr const char* kAssignLiteral = "**赋值     \ta2=200011122L  \t a2=";
inline constexpr const char* kAssignRecord = "**赋值     \ta3=a1          \t a3=";

// Section 3: conversion check.
inline constexpr const char* kConversionTitle = "将 a1,a2  转化为双精度数:";

// Sections 4 and 5: arithmetic checks.
inline constexpr const char* kArithmeticTitle = "检验  超精度数  四则运算函数";
inline constexpr const char* kAddLabel = "加法运算a1 + a2=";
inline constexpr const char* kSubtractLabel = "减法运算a1 - a2=";
inline constexpr const char* kMultiplyLabel = "乘法运算a1 x a2=";
inline constexpr const char* kDivideLabel = "除法运算a1 ÷a2=";
inline constexpr const char* kTypedDivideLabel = "除法运算a1 ÷a2";
inline constexpr const char* kZeroDivisor = "除数不能为零";
inline constexpr const char* kFirstNumberPrompt =
    "请输入第一个数a1，格式举例：-1.2345678900123X10^8英文半角字符键入(非'e'字符隔开)"
    "-12,3456,7890,123e8<CR>";
inline constexpr const char* kSecondNumberPrompt = "请输入第二个数a2，";
inline constexpr const char* kTypedConversionTitle = "转化为双精度数:";
inline constexpr const char* kTypedConversion = "第一个数=%15.14le,第二个数=%15.14le\n";

// Section 6: factorial table.
inline constexpr const char* kFactorialTitle =
    "用全部有效数字输出1到200的阶乘,建立文件《200！整数阶乘》";
inline constexpr const char* kFactorialFileTitle = "用全部有效数字输出1到200的阶乘";
inline constexpr const char* kFactorialFileName = "200整数阶乘.doc";

// Section 7: Goldbach verification.
inline constexpr const char* kGoldbachPrompt =
    "\n\n请输入一个正偶整数a2，验证\"哥德巴赫猜想\"\n（任意正偶数可以分解为两个素数之和）\n";
inline constexpr const char* kDataError = "data error! input  onther";
inline constexpr const char* kSearching = " 验证中，请稍后";

// Section 8: exit.
inline constexpr const char* kExitPrompt = "按回车键退出程序";

// Standard error, when the dialogue cannot go on or the table file cannot be written.
inline constexpr const char* kInputEnded = "cjd-demo: 输入已结束，无法继续读数";
inline constexpr const char* kFileNotWritten = "cjd-demo: 无法写入阶乘表文件 %s: %s";

}  // namespace text

#endif  // CJD_DEMO_TEXTS_H
