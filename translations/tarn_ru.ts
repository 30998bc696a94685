<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About Tarn ...</source>
        <translation>О программе Tarn ...</translation>
    </message>
    <message>
        <source>Tarn 1.2 for Windows 95</source>
        <translation>Tarn 1.2 для Windows 95</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
</context>
<context>
    <name>Accessibility</name>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Папки</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Диски</translation>
    </message>
    <message>
        <source>Open padlock</source>
        <translation>Открытый замок</translation>
    </message>
    <message>
        <source>Closed padlock</source>
        <translation>Закрытый замок</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>меню %1</translation>
    </message>
    <message>
        <source>key ID %1</source>
        <translation>ID ключа %1</translation>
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
        <translation>Добавить ключ в связку</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(Связка):</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>От&amp;мена</translation>
    </message>
</context>
<context>
    <name>BrowseWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Путь к PGP.EXE</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>От&amp;мена</translation>
    </message>
</context>
<context>
    <name>DecryptWindow</name>
    <message>
        <source>Decrypt a File</source>
        <translation>Расшифровать файл</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>Оставить &amp;подпись</translation>
    </message>
    <message>
        <source>&amp;Separate Signature and Store it</source>
        <translation>&amp;Выделить подпись в файл</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>На &amp;экран</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>&amp;Исходное имя файла</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>От&amp;мена</translation>
    </message>
</context>
<context>
    <name>EncryptWindow</name>
    <message>
        <source>Encrypt a File </source>
        <translation>Зашифровать файл</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>&amp;Текст ASCII</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>&amp;Стереть оригинал</translation>
    </message>
    <message>
        <source>&amp;Sign the Output</source>
        <translation>&amp;Подписать</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) Encryption</source>
        <translation>&amp;Шифр Idea (TM)</translation>
    </message>
    <message>
        <source>User(s) ID</source>
        <translation>ID пользователей</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>От&amp;мена</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>File Name:</source>
        <translation>Файл:</translation>
    </message>
</context>
<context>
    <name>KeyDialogs</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>От&amp;мена</translation>
    </message>
    <message>
        <source>User ID :</source>
        <translation>Пользователь:</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(Связка):</translation>
    </message>
    <message>
        <source>Remove a Key from KeyRing</source>
        <translation>Удалить ключ из связки</translation>
    </message>
    <message>
        <source>&amp;Zrusit</source>
        <translation>От&amp;мена</translation>
    </message>
    <message>
        <source>Change Password or User ID</source>
        <translation>Сменить пароль или ID пользователя</translation>
    </message>
    <message>
        <source>Edit User Trust Parameters</source>
        <translation>Изменить уровень доверия</translation>
    </message>
    <message>
        <source>View the Contents of a KeyRing</source>
        <translation>Показать содержимое связки ключей</translation>
    </message>
    <message>
        <source>(User ID) :</source>
        <translation>(Пользователь):</translation>
    </message>
    <message>
        <source>Remove User&apos;s Signature on a KeyRing</source>
        <translation>Удалить подпись пользователя в связке ключей</translation>
    </message>
    <message>
        <source>Sign Someone&apos;s Public Key</source>
        <translation>Подписать чужой открытый ключ</translation>
    </message>
    <message>
        <source>His/Her User ID :</source>
        <translation>Чужой ID:</translation>
    </message>
    <message>
        <source>(Your User ID) :</source>
        <translation>(Ваш ID):</translation>
    </message>
    <message>
        <source>Extract a Key to a File</source>
        <translation>Экспортировать ключ в файл</translation>
    </message>
    <message>
        <source>(Key File) :</source>
        <translation>(Файл):</translation>
    </message>
    <message>
        <source>&amp;Ascii Output</source>
        <translation>&amp;Текст ASCII</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
</context>
<context>
    <name>KeyPanelWindow</name>
    <message>
        <source>&amp;Generate New Key</source>
        <translation>&amp;Создать ключ</translation>
    </message>
    <message>
        <source>&amp;Add Key</source>
        <translation>&amp;Добавить ключ</translation>
    </message>
    <message>
        <source>&amp;Remove Key</source>
        <translation>&amp;Удалить ключ</translation>
    </message>
    <message>
        <source>&amp;Change UserID or Password</source>
        <translation>Сменить ID или &amp;пароль</translation>
    </message>
    <message>
        <source>&amp;Extract Key </source>
        <translation>&amp;Экспорт ключа</translation>
    </message>
    <message>
        <source>&amp;View Keys</source>
        <translation>Показать &amp;ключи</translation>
    </message>
    <message>
        <source>C&amp;heck Signatures</source>
        <translation>Про&amp;верить подписи</translation>
    </message>
    <message>
        <source>&amp;Sign a Key</source>
        <translation>Подп&amp;исать ключ</translation>
    </message>
    <message>
        <source>Re&amp;move Signature</source>
        <translation>Уда&amp;лить подпись</translation>
    </message>
    <message>
        <source>Edit &amp;User Trust Parameters</source>
        <translation>Изменить д&amp;оверие</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Закрыть</translation>
    </message>
    <message>
        <source>Key Management</source>
        <translation>Управление ключами</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>Open &amp;Notepad</source>
        <translation>Открыть &amp;Блокнот</translation>
    </message>
    <message>
        <source>Open &amp;WordPad</source>
        <translation>Открыть &amp;WordPad</translation>
    </message>
    <message>
        <source>Wipe &amp;Out a File ...</source>
        <translation>&amp;Стереть файл ...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>&amp;PGP Operations</source>
        <translation>Операции &amp;PGP</translation>
    </message>
    <message>
        <source>&amp;Encrypt a File ...</source>
        <translation>&amp;Зашифровать файл ...</translation>
    </message>
    <message>
        <source>&amp;Decrypt a File ...</source>
        <translation>&amp;Расшифровать файл ...</translation>
    </message>
    <message>
        <source>&amp;Sign a File ...</source>
        <translation>&amp;Подписать файл ...</translation>
    </message>
    <message>
        <source>&amp;Key Management</source>
        <translation>&amp;Ключи</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Настройки</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>Tarn  &amp;Help ...</source>
        <translation>&amp;Справка по Tarn ...</translation>
    </message>
    <message>
        <source>PGP &amp;User&apos;s Guide Vol 1 ...</source>
        <translation>Руководство PGP, том &amp;1 ...</translation>
    </message>
    <message>
        <source>PGP U&amp;ser&apos;s Guide Vol 2 ... </source>
        <translation>Руководство PGP, том &amp;2 ...</translation>
    </message>
    <message>
        <source>&amp;About Tarn ...</source>
        <translation>&amp;О программе Tarn ...</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>There is no file %1.</source>
        <translation>Файла %1 не существует.</translation>
    </message>
    <message>
        <source>%1 is a folder. Tarn acts on one file at a time.</source>
        <translation>%1 — это папка. Tarn работает с одним файлом за раз.</translation>
    </message>
    <message>
        <source>%1 is not a file: it is a pipe, a device or a socket. Tarn acts on files only.</source>
        <translation>%1 — не файл, а канал, устройство или сокет. Tarn работает только с файлами.</translation>
    </message>
    <message>
        <source>Tarn may not read the file %1.</source>
        <translation>У Tarn нет права читать файл %1.</translation>
    </message>
    <message>
        <source>Tarn takes one file at a time. Please drop a single file.</source>
        <translation>Tarn принимает один файл за раз. Перетащите только один файл.</translation>
    </message>
    <message>
        <source>a text editor</source>
        <translation>текстовый редактор</translation>
    </message>
    <message>
        <source>a word processor or text editor</source>
        <translation>текстовый процессор или текстовый редактор</translation>
    </message>
    <message>
        <source>Tarn&apos;s help</source>
        <translation>справку Tarn</translation>
    </message>
    <message>
        <source>the guide to PGP command lines</source>
        <translation>руководство по командам PGP</translation>
    </message>
    <message>
        <source>GnuPG&apos;s manual</source>
        <translation>руководство GnuPG</translation>
    </message>
    <message>
        <source>Tarn could not find a program on this computer to open %1.</source>
        <translation>Tarn не нашёл на этом компьютере программы, чтобы открыть %1.</translation>
    </message>
    <message>
        <source> It is the file %1.</source>
        <translation> Это файл %1.</translation>
    </message>
    <message>
        <source> In a terminal, &apos;man %1&apos; shows it too.</source>
        <translation> В терминале его также покажет «man %1».</translation>
    </message>
    <message>
        <source>Tarn found an Error</source>
        <translation>Tarn обнаружил ошибку</translation>
    </message>
    <message>
        <source>Missing Information</source>
        <translation>Не хватает данных</translation>
    </message>
    <message>
        <source>Tarn has a problem</source>
        <translation>У Tarn проблема</translation>
    </message>
    <message>
        <source>Tarn Settings</source>
        <translation>Настройки Tarn</translation>
    </message>
    <message>
        <source>Error while trying to read settings from TARN.INI file</source>
        <translation>Ошибка чтения настроек из файла TARN.INI</translation>
    </message>
    <message>
        <source>Error while trying to save settings to TARN.INI file</source>
        <translation>Ошибка сохранения настроек в файл TARN.INI</translation>
    </message>
    <message>
        <source>File Error while trying to read SRUN.BAT</source>
        <translation>Ошибка файла при чтении SRUN.BAT</translation>
    </message>
    <message>
        <source>File Error while writting PGP Path to SRUN.BAT</source>
        <translation>Ошибка файла при записи пути к PGP в SRUN.BAT</translation>
    </message>
    <message>
        <source>Since PGP is executed in DOS, its path cannot contain a space. Please either type the DOS name of the directory (e.g. C:\PROGRA~1\PGP.EXE for C:\Program Files\PGP.EXE) or add the directory to your path in AUTOEXEC.BAT and type only PGP.EXE here.</source>
        <translation>PGP выполняется в DOS, поэтому путь к нему не может содержать пробелов. Введите DOS-имя каталога (например, C:\PROGRA~1\PGP.EXE вместо C:\Program Files\PGP.EXE) или добавьте каталог в путь в AUTOEXEC.BAT и введите здесь только PGP.EXE.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Ошибка файла</translation>
    </message>
    <message>
        <source>Error while initializing Tarn</source>
        <translation>Ошибка при запуске Tarn</translation>
    </message>
    <message>
        <source>Settings were saved</source>
        <translation>Настройки сохранены</translation>
    </message>
    <message>
        <source>Please type in the file name</source>
        <translation>Введите имя файла</translation>
    </message>
    <message>
        <source>Please type in the name of the user for whom you are encrypting the file.</source>
        <translation>Введите имя пользователя, для которого вы шифруете файл.</translation>
    </message>
    <message>
        <source>Please type in the file name.</source>
        <translation>Введите имя файла.</translation>
    </message>
    <message>
        <source>This file name cannot be passed on exactly as it is typed, so nothing was started. Please choose the file from the file list.</source>
        <translation>Это имя файла нельзя передать в точности так, как оно введено, поэтому ничего не запущено. Выберите файл в списке файлов.</translation>
    </message>
    <message>
        <source>PGP receives only nine words after the launcher script, and this command has more, so it was not started. Please shorten the list of user IDs.</source>
        <translation>PGP получает после сценария запуска только девять слов, а в этой команде их больше, поэтому она не запущена. Сократите список ID пользователей.</translation>
    </message>
    <message>
        <source>Tarn already runs in %1 but does not answer. No second Tarn was started, since the two would both write tarn.ini there. Close the Tarn that runs (or end it if it hangs), then start Tarn again.</source>
        <translation>Tarn уже запущен в %1, но не отвечает. Второй Tarn не запущен, так как оба стали бы записывать туда tarn.ini. Закройте запущенный Tarn (или завершите его, если он завис), затем снова запустите Tarn.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Путь к PGP.EXE</translation>
    </message>
    <message>
        <source>Defaults for Encryption Window</source>
        <translation>Для шифрования</translation>
    </message>
    <message>
        <source>Defaults for Decryption Window</source>
        <translation>Для расшифровки</translation>
    </message>
    <message>
        <source>Defaults for Signing Files</source>
        <translation>Для подписи файлов</translation>
    </message>
    <message>
        <source>Defaults for Extracting Keys</source>
        <translation>Для экспорта ключей</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>&amp;Текст ASCII</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>&amp;Стереть оригинал</translation>
    </message>
    <message>
        <source>&amp;Sign the output</source>
        <translation>По&amp;дписать</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) encryption</source>
        <translation>&amp;Шифр Idea (TM)</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>Оставить &amp;подпись</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>На &amp;экран</translation>
    </message>
    <message>
        <source>S&amp;eparate Signature and Store it</source>
        <translation>Выделить подпись в &amp;файл</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>&amp;Исходное имя файла</translation>
    </message>
    <message>
        <source>Se&amp;parate Signature</source>
        <translation>Отде&amp;льная подпись</translation>
    </message>
    <message>
        <source>ASCII &amp;Output</source>
        <translation>Т&amp;екст ASCII</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>&amp;Browse ...</source>
        <translation>Об&amp;зор ...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>От&amp;мена</translation>
    </message>
</context>
<context>
    <name>SignWindow</name>
    <message>
        <source>Sign a File</source>
        <translation>Подписать файл</translation>
    </message>
    <message>
        <source>&amp;Separate Signature from Message</source>
        <translation>Подпись отдельно от &amp;сообщения</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>От&amp;мена</translation>
    </message>
</context>
<context>
    <name>WipeWindow</name>
    <message>
        <source>Wipe Out a File</source>
        <translation>Стереть файл</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;ОК</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>От&amp;мена</translation>
    </message>
</context>
</TS>
