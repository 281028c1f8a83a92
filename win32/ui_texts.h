#pragma once
// The fixed texts of the window and its dialogs, in both forms like the core's texts: the
// Shift-JIS bytes that the ANSI functions are given, and UTF-8 (a test checks that they agree).

#include "core/texts.h"

namespace tarnex::win32::texts {

// The main window's controls, in the order of its control table.
inline constexpr SystemText LoadButton{"FS2\202\314\203t\203@\203C\203\213(FS2,FC2,TBL)\202\360\223\307\202\335\215\236\202\336(\225\241\220\224\216w\222\350\202\252\211\302\224\134)",
    "FS2のファイル(FS2,FC2,TBL)を読み込む(複数指定が可能)"};
inline constexpr SystemText ExportButton{"\203\201\203b\203Z\201[\203W\225\224\225\252\201iXSTR\202\314\225\224\225\252\201j\202\360\203e\203L\203X\203g\203t\203@\203C\203\213\202\311\217\221\202\253\217o\202\267",
    "メッセージ部分（XSTRの部分）をテキストファイルに書き出す"};
inline constexpr SystemText SuffixNote{"(\217\221\202\253\217o\202\263\202\352\202\351\203t\203@\203C\203\213\226\274\202\314\226\226\224\366\202\311\202\315\201u_XSTR.txt\201v\202\252\222\307\211\301\202\263\202\352\202\334\202\267\201B)",
    "(書き出されるファイル名の末尾には「_XSTR.txt」が追加されます。)"};
inline constexpr SystemText ExampleNote{"(\227\341\201F\201uMission1.fs2_XSTR.txt\201v)",
    "(例：「Mission1.fs2_XSTR.txt」)"};
inline constexpr SystemText QuitButton{"\217I\227\271",
    "終了"};
// The face of the window's font.
inline constexpr SystemText FontFace{"\202l\202r \202o\203S\203V\203b\203N",
    "ＭＳ Ｐゴシック"};
// The folder browser's prompt.
inline constexpr SystemText FolderPrompt{"\203t\203@\203C\203\213\202\360\217\221\202\253\217o\202\267\203t\203H\203\213\203_\202\360\221I\221\360\202\265\202\304\201uOK\201v\202\360\203N\203\212\203b\203N\202\265\202\304\202\255\202\276\202\263\202\242\201B",
    "ファイルを書き出すフォルダを選択して「OK」をクリックしてください。"};
// The confirmation box.
inline constexpr SystemText ConfirmCaption{"\212m\224F",
    "確認"};
inline constexpr SystemText YesButton{"\202\315\202\242(&Y)",
    "はい(&Y)"};
inline constexpr SystemText NoButton{"\202\242\202\242\202\246(&N)",
    "いいえ(&N)"};

// Every text above, for the test.
inline constexpr SystemText All[] = {LoadButton,  ExportButton,   SuffixNote, ExampleNote,
                                     QuitButton,  FontFace,       FolderPrompt,
                                     ConfirmCaption, YesButton,   NoButton};

}  // namespace tarnex::win32::texts
