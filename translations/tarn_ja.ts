<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About Tarn ...</source>
        <translation>Tarn について</translation>
    </message>
    <message>
        <source>Tarn 1.2 for Windows 95</source>
        <translation>Tarn 1.2 Windows 95 版</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;C)</translation>
    </message>
</context>
<context>
    <name>Accessibility</name>
    <message>
        <source>Files</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>ドライブ</translation>
    </message>
    <message>
        <source>Open padlock</source>
        <translation>開いた南京錠</translation>
    </message>
    <message>
        <source>Closed padlock</source>
        <translation>閉じた南京錠</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>%1 メニュー</translation>
    </message>
    <message>
        <source>key ID %1</source>
        <translation>鍵 ID %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>AddKeyWindow</name>
    <message>
        <source>Add a Key to a KeyRing</source>
        <translation>鍵リングに鍵を追加</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(鍵リング):</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
</context>
<context>
    <name>BrowseWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>PGP.EXE のパス</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
</context>
<context>
    <name>DecryptWindow</name>
    <message>
        <source>Decrypt a File</source>
        <translation>ファイルの復号</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>署名を残す(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Separate Signature and Store it</source>
        <translation>署名を分離して保存(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>画面に表示(&amp;V)</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>元のファイル名で保存(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
</context>
<context>
    <name>EncryptWindow</name>
    <message>
        <source>Encrypt a File </source>
        <translation>ファイルの暗号化</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>&amp;ASCII 出力</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>元ファイルを抹消(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Sign the Output</source>
        <translation>出力に署名(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) Encryption</source>
        <translation>&amp;Idea (TM) 暗号化</translation>
    </message>
    <message>
        <source>User(s) ID</source>
        <translation>ユーザー ID</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>File Name:</source>
        <translation>ファイル名:</translation>
    </message>
</context>
<context>
    <name>KeyDialogs</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
    <message>
        <source>User ID :</source>
        <translation>ユーザー ID:</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(鍵リング):</translation>
    </message>
    <message>
        <source>Remove a Key from KeyRing</source>
        <translation>鍵リングから鍵を削除</translation>
    </message>
    <message>
        <source>&amp;Zrusit</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
    <message>
        <source>Change Password or User ID</source>
        <translation>パスフレーズまたはユーザー ID の変更</translation>
    </message>
    <message>
        <source>Edit User Trust Parameters</source>
        <translation>ユーザーの信用度の編集</translation>
    </message>
    <message>
        <source>View the Contents of a KeyRing</source>
        <translation>鍵リングの内容の表示</translation>
    </message>
    <message>
        <source>(User ID) :</source>
        <translation>(ユーザー ID):</translation>
    </message>
    <message>
        <source>Remove User&apos;s Signature on a KeyRing</source>
        <translation>鍵リング上のユーザーの署名を削除</translation>
    </message>
    <message>
        <source>Sign Someone&apos;s Public Key</source>
        <translation>他人の公開鍵に署名</translation>
    </message>
    <message>
        <source>His/Her User ID :</source>
        <translation>相手のユーザー ID:</translation>
    </message>
    <message>
        <source>(Your User ID) :</source>
        <translation>(自分の ID):</translation>
    </message>
    <message>
        <source>Extract a Key to a File</source>
        <translation>鍵をファイルにエクスポート</translation>
    </message>
    <message>
        <source>(Key File) :</source>
        <translation>(鍵ファイル):</translation>
    </message>
    <message>
        <source>&amp;Ascii Output</source>
        <translation>&amp;ASCII 出力</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>KeyPanelWindow</name>
    <message>
        <source>&amp;Generate New Key</source>
        <translation>新しい鍵を生成(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Add Key</source>
        <translation>鍵を追加(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Remove Key</source>
        <translation>鍵を削除(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Change UserID or Password</source>
        <translation>ID/パスフレーズを変更(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Extract Key </source>
        <translation>鍵をエクスポート(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;View Keys</source>
        <translation>鍵を表示(&amp;V)</translation>
    </message>
    <message>
        <source>C&amp;heck Signatures</source>
        <translation>署名を確認(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Sign a Key</source>
        <translation>鍵に署名(&amp;S)</translation>
    </message>
    <message>
        <source>Re&amp;move Signature</source>
        <translation>署名を削除(&amp;M)</translation>
    </message>
    <message>
        <source>Edit &amp;User Trust Parameters</source>
        <translation>信用度を編集(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>閉じる(&amp;L)</translation>
    </message>
    <message>
        <source>Key Management</source>
        <translation>鍵の管理</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>Open &amp;Notepad</source>
        <translation>メモ帳を開く(&amp;N)</translation>
    </message>
    <message>
        <source>Open &amp;WordPad</source>
        <translation>WordPad を開く(&amp;W)</translation>
    </message>
    <message>
        <source>Wipe &amp;Out a File ...</source>
        <translation>ファイルを抹消(&amp;O)...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;PGP Operations</source>
        <translation>PGP 操作(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Encrypt a File ...</source>
        <translation>ファイルを暗号化(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Decrypt a File ...</source>
        <translation>ファイルを復号(&amp;D)...</translation>
    </message>
    <message>
        <source>&amp;Sign a File ...</source>
        <translation>ファイルに署名(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Key Management</source>
        <translation>鍵の管理(&amp;K)</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>設定(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>Tarn  &amp;Help ...</source>
        <translation>Tarn ヘルプ(&amp;H)...</translation>
    </message>
    <message>
        <source>PGP &amp;User&apos;s Guide Vol 1 ...</source>
        <translation>PGP ユーザーズガイド 第 1 巻(&amp;U)...</translation>
    </message>
    <message>
        <source>PGP U&amp;ser&apos;s Guide Vol 2 ... </source>
        <translation>PGP ユーザーズガイド 第 2 巻(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;About Tarn ...</source>
        <translation>Tarn について(&amp;A)...</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>There is no file %1.</source>
        <translation>ファイル %1 はありません。</translation>
    </message>
    <message>
        <source>%1 is a folder. Tarn acts on one file at a time.</source>
        <translation>%1 はフォルダーです。Tarn は一度に 1 つのファイルを扱います。</translation>
    </message>
    <message>
        <source>%1 is not a file: it is a pipe, a device or a socket. Tarn acts on files only.</source>
        <translation>%1 はファイルではなく、パイプ、デバイス、またはソケットです。Tarn はファイルだけを扱います。</translation>
    </message>
    <message>
        <source>Tarn may not read the file %1.</source>
        <translation>Tarn にはファイル %1 を読む権限がありません。</translation>
    </message>
    <message>
        <source>Tarn takes one file at a time. Please drop a single file.</source>
        <translation>Tarn は一度に 1 つのファイルを受け付けます。ファイルを 1 つだけドロップしてください。</translation>
    </message>
    <message>
        <source>a text editor</source>
        <translation>テキストエディター</translation>
    </message>
    <message>
        <source>a word processor or text editor</source>
        <translation>ワープロまたはテキストエディター</translation>
    </message>
    <message>
        <source>Tarn&apos;s help</source>
        <translation>Tarn のヘルプ</translation>
    </message>
    <message>
        <source>the guide to PGP command lines</source>
        <translation>PGP コマンドラインのガイド</translation>
    </message>
    <message>
        <source>GnuPG&apos;s manual</source>
        <translation>GnuPG のマニュアル</translation>
    </message>
    <message>
        <source>Tarn could not find a program on this computer to open %1.</source>
        <translation>Tarn は、%1を開くプログラムをこのコンピューターで見つけられませんでした。</translation>
    </message>
    <message>
        <source> It is the file %1.</source>
        <translation>ファイルは %1 です。</translation>
    </message>
    <message>
        <source> In a terminal, &apos;man %1&apos; shows it too.</source>
        <translation>端末で「man %1」を実行しても表示できます。</translation>
    </message>
    <message>
        <source>Tarn found an Error</source>
        <translation>Tarn がエラーを検出しました</translation>
    </message>
    <message>
        <source>Missing Information</source>
        <translation>情報が不足しています</translation>
    </message>
    <message>
        <source>Tarn has a problem</source>
        <translation>Tarn に問題があります</translation>
    </message>
    <message>
        <source>Tarn Settings</source>
        <translation>Tarn の設定</translation>
    </message>
    <message>
        <source>Error while trying to read settings from TARN.INI file</source>
        <translation>TARN.INI ファイルから設定を読み込む際にエラーが発生しました</translation>
    </message>
    <message>
        <source>Error while trying to save settings to TARN.INI file</source>
        <translation>TARN.INI ファイルに設定を保存する際にエラーが発生しました</translation>
    </message>
    <message>
        <source>File Error while trying to read SRUN.BAT</source>
        <translation>SRUN.BAT の読み込み中にファイルエラーが発生しました</translation>
    </message>
    <message>
        <source>File Error while writting PGP Path to SRUN.BAT</source>
        <translation>SRUN.BAT に PGP のパスを書き込む際にファイルエラーが発生しました</translation>
    </message>
    <message>
        <source>Since PGP is executed in DOS, its path cannot contain a space. Please either type the DOS name of the directory (e.g. C:\PROGRA~1\PGP.EXE for C:\Program Files\PGP.EXE) or add the directory to your path in AUTOEXEC.BAT and type only PGP.EXE here.</source>
        <translation>PGP は DOS で実行されるため、パスに空白を含めることはできません。ディレクトリの DOS 名を入力する (例: C:\Program Files\PGP.EXE なら C:\PROGRA~1\PGP.EXE) か、AUTOEXEC.BAT でディレクトリをパスに追加してここには PGP.EXE だけを入力してください。</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>ファイルエラー</translation>
    </message>
    <message>
        <source>Error while initializing Tarn</source>
        <translation>Tarn の起動中にエラーが発生しました</translation>
    </message>
    <message>
        <source>Settings were saved</source>
        <translation>設定を保存しました</translation>
    </message>
    <message>
        <source>Please type in the file name</source>
        <translation>ファイル名を入力してください</translation>
    </message>
    <message>
        <source>Please type in the name of the user for whom you are encrypting the file.</source>
        <translation>ファイルを暗号化する相手のユーザー名を入力してください。</translation>
    </message>
    <message>
        <source>Please type in the file name.</source>
        <translation>ファイル名を入力してください。</translation>
    </message>
    <message>
        <source>This file name cannot be passed on exactly as it is typed, so nothing was started. Please choose the file from the file list.</source>
        <translation>このファイル名は入力どおりに渡せないため、何も実行しませんでした。ファイルの一覧からファイルを選んでください。</translation>
    </message>
    <message>
        <source>PGP receives only nine words after the launcher script, and this command has more, so it was not started. Please shorten the list of user IDs.</source>
        <translation>PGP が起動スクリプトから受け取れる語は 9 個までですが、このコマンドはそれより多いため実行しませんでした。ユーザー ID の一覧を短くしてください。</translation>
    </message>
    <message>
        <source>Tarn already runs in %1 but does not answer. No second Tarn was started, since the two would both write tarn.ini there. Close the Tarn that runs (or end it if it hangs), then start Tarn again.</source>
        <translation>Tarn は %1 で既に実行中ですが応答しません。2 つの Tarn が同じ場所の tarn.ini に書き込むことになるため、2 つ目の Tarn は起動しませんでした。実行中の Tarn を閉じて (応答がなければ終了させて) から、もう一度 Tarn を起動してください。</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>PGP.EXE のパス</translation>
    </message>
    <message>
        <source>Defaults for Encryption Window</source>
        <translation>暗号化の既定値</translation>
    </message>
    <message>
        <source>Defaults for Decryption Window</source>
        <translation>復号の既定値</translation>
    </message>
    <message>
        <source>Defaults for Signing Files</source>
        <translation>ファイル署名の既定値</translation>
    </message>
    <message>
        <source>Defaults for Extracting Keys</source>
        <translation>鍵エクスポートの既定値</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>&amp;ASCII 出力</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>元ファイルを抹消(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Sign the output</source>
        <translation>出力に署名(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) encryption</source>
        <translation>&amp;Idea (TM) 暗号化</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>署名を残す(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>画面に表示(&amp;V)</translation>
    </message>
    <message>
        <source>S&amp;eparate Signature and Store it</source>
        <translation>署名を分離して保存(&amp;E)</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>元のファイル名で保存(&amp;F)</translation>
    </message>
    <message>
        <source>Se&amp;parate Signature</source>
        <translation>分離署名(&amp;P)</translation>
    </message>
    <message>
        <source>ASCII &amp;Output</source>
        <translation>ASCII出力(&amp;T)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>&amp;Browse ...</source>
        <translation>参照(&amp;B)...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
</context>
<context>
    <name>SignWindow</name>
    <message>
        <source>Sign a File</source>
        <translation>ファイルへの署名</translation>
    </message>
    <message>
        <source>&amp;Separate Signature from Message</source>
        <translation>署名をメッセージから分離(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
</context>
<context>
    <name>WipeWindow</name>
    <message>
        <source>Wipe Out a File</source>
        <translation>ファイルの抹消</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>キャンセル(&amp;C)</translation>
    </message>
</context>
</TS>
