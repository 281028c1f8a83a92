#pragma once
// The system's fixed texts.
//
// Every text is held in both of its forms: the Shift-JIS (code page 932) bytes, which go into
// the reports and which a front end on an ANSI code page shows as they are, and UTF-8, which a
// front end that speaks UTF-8 shows. Tests check that the two forms of each text agree.

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarnex {

struct SystemText {
  std::string_view cp932;
  std::string_view utf8;
};

namespace texts {

inline constexpr SystemText ReportHeadPrefix{"\210\310\211\272\202\314XSTR\225\266\202\315\201u",
    "以下のXSTR文は「"};
inline constexpr SystemText ReportHeadSuffix{"\201v\202\251\202\347\222\212\217o\202\263\202\352\202\275\202\340\202\314\202\305\202\267\201B",
    "」から抽出されたものです。"};
inline constexpr SystemText ReportNotice{"XSTR\225\266\222\206\202\314\211\374\215s\202\315\210\323\226\241\202\360\216\235\202\277\202\334\202\267\202\314\202\305\225\317\215X\202\265\202\310\202\242\202\305\202\255\202\276\202\263\202\242\201B",
    "XSTR文中の改行は意味を持ちますので変更しないでください。"};
inline constexpr SystemText LineNumberMark{"\215s\226\332",
    "行目"};
inline constexpr SystemText ReportEnd{"\203t\203@\203C\203\213\202\314\217I\202\355\202\350",
    "ファイルの終わり"};
inline constexpr SystemText OpenError{"\203t\203@\203C\203\213 \042%s\042 \202\315\212J\202\257\202\334\202\271\202\361\201B%s",
    "ファイル \"%s\" は開けません。%s"};
inline constexpr SystemText CreateError{"\203t\203@\203C\203\213 \042%s\042 \202\360\215\354\220\254\202\305\202\253\202\334\202\271\202\361\201B%s",
    "ファイル \"%s\" を作成できません。%s"};
inline constexpr SystemText WriteError{"\203X\203g\203\212\201[\203\200\202\326\202\314\217\221\202\253\215\236\202\335\203G\203\211\201[",
    "ストリームへの書き込みエラー"};
inline constexpr SystemText IndexError{"\203\212\203X\203g\202\314\203C\203\223\203f\203b\203N\203X\202\252\224\315\210\315\202\360\222\264\202\246\202\304\202\242\202\334\202\267 (%d)",
    "リストのインデックスが範囲を超えています (%d)"};
inline constexpr SystemText OverwriteQuestion{"\203t\203@\203C\203\213\201u%s\201v\202\315\212\371\202\311\221\266\215\335\202\265\202\334\202\267\201B\202\261\202\352\210\310\215~\202\314\203t\203@\203C\203\213\202\360\221S\202\304\217\343\217\221\202\253\202\265\202\334\202\267\202\251\201H",
    "ファイル「%s」は既に存在します。これ以降のファイルを全て上書きしますか？"};
inline constexpr SystemText ExportStopped{"\222\212\217o\215\354\213\306\202\315\222\206\222f\202\263\202\352\202\334\202\265\202\275\201B",
    "抽出作業は中断されました。"};
inline constexpr SystemText ExportCompleted{"XSTR\202\314\225\224\225\252\202\314\222\212\217o\202\252\212\256\227\271\202\265\202\334\202\265\202\275\201B",
    "XSTRの部分の抽出が完了しました。"};
inline constexpr SystemText TooManyFiles{"\210\352\223x\202\311\223\307\202\335\215\236\202\337\202\351\203t\203@\203C\203\213\202\3151001\214\302\202\334\202\305\202\305\202\267 (\221I\221\360\202\263\202\352\202\275\203t\203@\203C\203\213: %d\214\302)",
    "一度に読み込めるファイルは1001個までです (選択されたファイル: %d個)"};
inline constexpr SystemText UnclosedStatement{"\201u%s\201v\202\314%d\215s\226\332\202\305\216n\202\334\202\351XSTR\225\266\202\315\201A\203t\203@\203C\203\213\202\314\217I\202\355\202\350\202\334\202\305\225\302\202\266\202\347\202\352\202\304\202\242\202\334\202\271\202\361\201B",
    "「%s」の%d行目で始まるXSTR文は、ファイルの終わりまで閉じられていません。"};
inline constexpr SystemText OutOfMemory{"\203\201\203\202\203\212\202\252\225\163\221\253\202\265\202\304\202\242\202\334\202\267",
    "メモリが不足しています"};

}  // namespace texts

// 70 hyphen-minus characters between the blocks of a report.
inline constexpr std::string_view SeparatorLine =
    "----------------------------------------------------------------------";

// Fills a text's "%s" and "%d" marks, in order, with the given arguments. Arguments are copied
// as they are, so a "%" inside an argument is never taken for a mark.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace tarnex
