<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About Tarn ...</source>
        <translation>关于 Tarn</translation>
    </message>
    <message>
        <source>Tarn 1.2 for Windows 95</source>
        <translation>Tarn 1.2 Windows 95 版</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
</context>
<context>
    <name>Accessibility</name>
    <message>
        <source>Files</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>驱动器</translation>
    </message>
    <message>
        <source>Open padlock</source>
        <translation>打开的挂锁</translation>
    </message>
    <message>
        <source>Closed padlock</source>
        <translation>锁上的挂锁</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>%1 菜单</translation>
    </message>
    <message>
        <source>key ID %1</source>
        <translation>密钥 ID %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>AddKeyWindow</name>
    <message>
        <source>Add a Key to a KeyRing</source>
        <translation>将密钥添加到密钥环</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(密钥环):</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>BrowseWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>PGP.EXE 的路径</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>DecryptWindow</name>
    <message>
        <source>Decrypt a File</source>
        <translation>解密文件</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>保留签名(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Separate Signature and Store it</source>
        <translation>分离并保存签名(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>在屏幕上显示(&amp;V)</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>使用原文件名保存(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>EncryptWindow</name>
    <message>
        <source>Encrypt a File </source>
        <translation>加密文件</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>&amp;ASCII 输出</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>彻底删除原文件(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Sign the Output</source>
        <translation>签名输出(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) Encryption</source>
        <translation>&amp;Idea (TM) 加密</translation>
    </message>
    <message>
        <source>User(s) ID</source>
        <translation>用户 ID</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>File Name:</source>
        <translation>文件名:</translation>
    </message>
</context>
<context>
    <name>KeyDialogs</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>User ID :</source>
        <translation>用户 ID:</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(密钥环):</translation>
    </message>
    <message>
        <source>Remove a Key from KeyRing</source>
        <translation>从密钥环中删除密钥</translation>
    </message>
    <message>
        <source>&amp;Zrusit</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Change Password or User ID</source>
        <translation>更改密码或用户 ID</translation>
    </message>
    <message>
        <source>Edit User Trust Parameters</source>
        <translation>编辑用户信任参数</translation>
    </message>
    <message>
        <source>View the Contents of a KeyRing</source>
        <translation>查看密钥环的内容</translation>
    </message>
    <message>
        <source>(User ID) :</source>
        <translation>(用户 ID):</translation>
    </message>
    <message>
        <source>Remove User&apos;s Signature on a KeyRing</source>
        <translation>删除密钥环上用户的签名</translation>
    </message>
    <message>
        <source>Sign Someone&apos;s Public Key</source>
        <translation>签名他人的公钥</translation>
    </message>
    <message>
        <source>His/Her User ID :</source>
        <translation>对方的用户 ID:</translation>
    </message>
    <message>
        <source>(Your User ID) :</source>
        <translation>(您的用户 ID):</translation>
    </message>
    <message>
        <source>Extract a Key to a File</source>
        <translation>将密钥导出到文件</translation>
    </message>
    <message>
        <source>(Key File) :</source>
        <translation>(密钥文件):</translation>
    </message>
    <message>
        <source>&amp;Ascii Output</source>
        <translation>&amp;ASCII 输出</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
</context>
<context>
    <name>KeyPanelWindow</name>
    <message>
        <source>&amp;Generate New Key</source>
        <translation>生成新密钥(&amp;G)</translation>
    </message>
    <message>
        <source>&amp;Add Key</source>
        <translation>添加密钥(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Remove Key</source>
        <translation>删除密钥(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Change UserID or Password</source>
        <translation>更改用户 ID 或密码(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Extract Key </source>
        <translation>导出密钥(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;View Keys</source>
        <translation>查看密钥(&amp;V)</translation>
    </message>
    <message>
        <source>C&amp;heck Signatures</source>
        <translation>检查签名(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Sign a Key</source>
        <translation>签名密钥(&amp;S)</translation>
    </message>
    <message>
        <source>Re&amp;move Signature</source>
        <translation>删除签名(&amp;M)</translation>
    </message>
    <message>
        <source>Edit &amp;User Trust Parameters</source>
        <translation>编辑信任参数(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;L)</translation>
    </message>
    <message>
        <source>Key Management</source>
        <translation>密钥管理</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>Open &amp;Notepad</source>
        <translation>打开记事本(&amp;N)</translation>
    </message>
    <message>
        <source>Open &amp;WordPad</source>
        <translation>打开写字板(&amp;W)</translation>
    </message>
    <message>
        <source>Wipe &amp;Out a File ...</source>
        <translation>彻底删除文件(&amp;O)...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>&amp;PGP Operations</source>
        <translation>PGP 操作(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Encrypt a File ...</source>
        <translation>加密文件(&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Decrypt a File ...</source>
        <translation>解密文件(&amp;D)...</translation>
    </message>
    <message>
        <source>&amp;Sign a File ...</source>
        <translation>签名文件(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Key Management</source>
        <translation>密钥管理(&amp;K)</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>设置(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>Tarn  &amp;Help ...</source>
        <translation>Tarn 帮助(&amp;H)...</translation>
    </message>
    <message>
        <source>PGP &amp;User&apos;s Guide Vol 1 ...</source>
        <translation>PGP 用户指南第 1 卷(&amp;U)...</translation>
    </message>
    <message>
        <source>PGP U&amp;ser&apos;s Guide Vol 2 ... </source>
        <translation>PGP 用户指南第 2 卷(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;About Tarn ...</source>
        <translation>关于 Tarn(&amp;A)...</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>There is no file %1.</source>
        <translation>文件 %1 不存在。</translation>
    </message>
    <message>
        <source>%1 is a folder. Tarn acts on one file at a time.</source>
        <translation>%1 是文件夹。Tarn 一次只处理一个文件。</translation>
    </message>
    <message>
        <source>%1 is not a file: it is a pipe, a device or a socket. Tarn acts on files only.</source>
        <translation>%1 不是文件，而是管道、设备或套接字。Tarn 只处理文件。</translation>
    </message>
    <message>
        <source>Tarn may not read the file %1.</source>
        <translation>Tarn 无权读取文件 %1。</translation>
    </message>
    <message>
        <source>Tarn takes one file at a time. Please drop a single file.</source>
        <translation>Tarn 一次只接受一个文件。请只拖放一个文件。</translation>
    </message>
    <message>
        <source>a text editor</source>
        <translation>文本编辑器</translation>
    </message>
    <message>
        <source>a word processor or text editor</source>
        <translation>文字处理程序或文本编辑器</translation>
    </message>
    <message>
        <source>Tarn&apos;s help</source>
        <translation>Tarn 的帮助</translation>
    </message>
    <message>
        <source>the guide to PGP command lines</source>
        <translation>PGP 命令行指南</translation>
    </message>
    <message>
        <source>GnuPG&apos;s manual</source>
        <translation>GnuPG 的手册</translation>
    </message>
    <message>
        <source>Tarn could not find a program on this computer to open %1.</source>
        <translation>Tarn 在这台计算机上找不到可以打开%1的程序。</translation>
    </message>
    <message>
        <source> It is the file %1.</source>
        <translation>它是文件 %1。</translation>
    </message>
    <message>
        <source> In a terminal, &apos;man %1&apos; shows it too.</source>
        <translation>在终端中运行“man %1”也可以查看。</translation>
    </message>
    <message>
        <source>Tarn found an Error</source>
        <translation>Tarn 发现了错误</translation>
    </message>
    <message>
        <source>Missing Information</source>
        <translation>缺少信息</translation>
    </message>
    <message>
        <source>Tarn has a problem</source>
        <translation>Tarn 遇到了问题</translation>
    </message>
    <message>
        <source>Tarn Settings</source>
        <translation>Tarn 设置</translation>
    </message>
    <message>
        <source>Error while trying to read settings from TARN.INI file</source>
        <translation>从 TARN.INI 文件读取设置时出错</translation>
    </message>
    <message>
        <source>Error while trying to save settings to TARN.INI file</source>
        <translation>将设置保存到 TARN.INI 文件时出错</translation>
    </message>
    <message>
        <source>File Error while trying to read SRUN.BAT</source>
        <translation>读取 SRUN.BAT 时发生文件错误</translation>
    </message>
    <message>
        <source>File Error while writting PGP Path to SRUN.BAT</source>
        <translation>将 PGP 路径写入 SRUN.BAT 时发生文件错误</translation>
    </message>
    <message>
        <source>Since PGP is executed in DOS, its path cannot contain a space. Please either type the DOS name of the directory (e.g. C:\PROGRA~1\PGP.EXE for C:\Program Files\PGP.EXE) or add the directory to your path in AUTOEXEC.BAT and type only PGP.EXE here.</source>
        <translation>由于 PGP 在 DOS 中运行，其路径不能包含空格。请输入目录的 DOS 名称（例如 C:\Program Files\PGP.EXE 应输入 C:\PROGRA~1\PGP.EXE），或者在 AUTOEXEC.BAT 中将该目录加入路径，并在此处只输入 PGP.EXE。</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>文件错误</translation>
    </message>
    <message>
        <source>Error while initializing Tarn</source>
        <translation>启动 Tarn 时出错</translation>
    </message>
    <message>
        <source>Settings were saved</source>
        <translation>设置已保存</translation>
    </message>
    <message>
        <source>Please type in the file name</source>
        <translation>请输入文件名</translation>
    </message>
    <message>
        <source>Please type in the name of the user for whom you are encrypting the file.</source>
        <translation>请输入您要为其加密文件的用户的名称。</translation>
    </message>
    <message>
        <source>Please type in the file name.</source>
        <translation>请输入文件名。</translation>
    </message>
    <message>
        <source>This file name cannot be passed on exactly as it is typed, so nothing was started. Please choose the file from the file list.</source>
        <translation>此文件名无法按输入的原样传递，因此没有启动任何操作。请从文件列表中选择文件。</translation>
    </message>
    <message>
        <source>PGP receives only nine words after the launcher script, and this command has more, so it was not started. Please shorten the list of user IDs.</source>
        <translation>PGP 在启动脚本之后只接收九个词，而此命令多于九个，因此没有启动。请缩短用户 ID 列表。</translation>
    </message>
    <message>
        <source>Tarn already runs in %1 but does not answer. No second Tarn was started, since the two would both write tarn.ini there. Close the Tarn that runs (or end it if it hangs), then start Tarn again.</source>
        <translation>Tarn 已在 %1 中运行，但没有响应。没有启动第二个 Tarn，因为两者都会在那里写入 tarn.ini。请关闭正在运行的 Tarn（如果它没有响应，请结束它），然后再次启动 Tarn。</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>PGP.EXE 的路径</translation>
    </message>
    <message>
        <source>Defaults for Encryption Window</source>
        <translation>加密的默认设置</translation>
    </message>
    <message>
        <source>Defaults for Decryption Window</source>
        <translation>解密的默认设置</translation>
    </message>
    <message>
        <source>Defaults for Signing Files</source>
        <translation>签名文件的默认设置</translation>
    </message>
    <message>
        <source>Defaults for Extracting Keys</source>
        <translation>导出密钥的默认设置</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>&amp;ASCII 输出</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>彻底删除原文件(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Sign the output</source>
        <translation>签名输出(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) encryption</source>
        <translation>&amp;Idea (TM) 加密</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>保留签名(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>在屏幕上显示(&amp;V)</translation>
    </message>
    <message>
        <source>S&amp;eparate Signature and Store it</source>
        <translation>分离并保存签名(&amp;E)</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>使用原文件名保存(&amp;F)</translation>
    </message>
    <message>
        <source>Se&amp;parate Signature</source>
        <translation>分离签名(&amp;P)</translation>
    </message>
    <message>
        <source>ASCII &amp;Output</source>
        <translation>ASCII输出(&amp;T)</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>&amp;Browse ...</source>
        <translation>浏览(&amp;B)...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>SignWindow</name>
    <message>
        <source>Sign a File</source>
        <translation>签名文件</translation>
    </message>
    <message>
        <source>&amp;Separate Signature from Message</source>
        <translation>将签名与消息分开(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
<context>
    <name>WipeWindow</name>
    <message>
        <source>Wipe Out a File</source>
        <translation>彻底删除文件</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
</context>
</TS>
