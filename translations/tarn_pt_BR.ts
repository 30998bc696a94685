<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About Tarn ...</source>
        <translation>Sobre o Tarn ...</translation>
    </message>
    <message>
        <source>Tarn 1.2 for Windows 95</source>
        <translation>Tarn 1.2 para Windows 95</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
    </message>
</context>
<context>
    <name>Accessibility</name>
    <message>
        <source>Files</source>
        <translation>Arquivos</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Pastas</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Unidades</translation>
    </message>
    <message>
        <source>Open padlock</source>
        <translation>Cadeado aberto</translation>
    </message>
    <message>
        <source>Closed padlock</source>
        <translation>Cadeado fechado</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informação</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>menu %1</translation>
    </message>
    <message>
        <source>key ID %1</source>
        <translation>ID da chave %1</translation>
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
        <translation>Adicionar uma chave a um chaveiro</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(Chaveiro):</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>BrowseWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Caminho do PGP.EXE</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>DecryptWindow</name>
    <message>
        <source>Decrypt a File</source>
        <translation>Descriptografar um arquivo</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>&amp;Manter a assinatura</translation>
    </message>
    <message>
        <source>&amp;Separate Signature and Store it</source>
        <translation>Separar e &amp;guardar assinatura</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>&amp;Ver na tela</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>Nome do arquivo o&amp;riginal</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>EncryptWindow</name>
    <message>
        <source>Encrypt a File </source>
        <translation>Criptografar um arquivo</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>Saída &amp;ASCII</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>&amp;Destruir o original</translation>
    </message>
    <message>
        <source>&amp;Sign the Output</source>
        <translation>A&amp;ssinar a saída</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) Encryption</source>
        <translation>Cifra &amp;Idea (TM)</translation>
    </message>
    <message>
        <source>User(s) ID</source>
        <translation>ID(s) de usuário</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>File Name:</source>
        <translation>Arquivo:</translation>
    </message>
</context>
<context>
    <name>KeyDialogs</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>User ID :</source>
        <translation>ID de usuário:</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(Chaveiro):</translation>
    </message>
    <message>
        <source>Remove a Key from KeyRing</source>
        <translation>Remover uma chave do chaveiro</translation>
    </message>
    <message>
        <source>&amp;Zrusit</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Change Password or User ID</source>
        <translation>Alterar a senha ou o ID de usuário</translation>
    </message>
    <message>
        <source>Edit User Trust Parameters</source>
        <translation>Editar os valores de confiança</translation>
    </message>
    <message>
        <source>View the Contents of a KeyRing</source>
        <translation>Ver o conteúdo de um chaveiro</translation>
    </message>
    <message>
        <source>(User ID) :</source>
        <translation>(ID de usuário):</translation>
    </message>
    <message>
        <source>Remove User&apos;s Signature on a KeyRing</source>
        <translation>Remover a assinatura de um usuário em um chaveiro</translation>
    </message>
    <message>
        <source>Sign Someone&apos;s Public Key</source>
        <translation>Assinar a chave pública de outra pessoa</translation>
    </message>
    <message>
        <source>His/Her User ID :</source>
        <translation>ID do outro:</translation>
    </message>
    <message>
        <source>(Your User ID) :</source>
        <translation>(Seu ID):</translation>
    </message>
    <message>
        <source>Extract a Key to a File</source>
        <translation>Exportar uma chave para um arquivo</translation>
    </message>
    <message>
        <source>(Key File) :</source>
        <translation>(Arquivo):</translation>
    </message>
    <message>
        <source>&amp;Ascii Output</source>
        <translation>Saída &amp;ASCII</translation>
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
        <translation>&amp;Gerar nova chave</translation>
    </message>
    <message>
        <source>&amp;Add Key</source>
        <translation>&amp;Adicionar chave</translation>
    </message>
    <message>
        <source>&amp;Remove Key</source>
        <translation>&amp;Remover chave</translation>
    </message>
    <message>
        <source>&amp;Change UserID or Password</source>
        <translation>Al&amp;terar ID ou senha</translation>
    </message>
    <message>
        <source>&amp;Extract Key </source>
        <translation>&amp;Exportar chave</translation>
    </message>
    <message>
        <source>&amp;View Keys</source>
        <translation>&amp;Ver chaves</translation>
    </message>
    <message>
        <source>C&amp;heck Signatures</source>
        <translation>&amp;Conferir assinaturas</translation>
    </message>
    <message>
        <source>&amp;Sign a Key</source>
        <translation>A&amp;ssinar uma chave</translation>
    </message>
    <message>
        <source>Re&amp;move Signature</source>
        <translation>Re&amp;mover assinatura</translation>
    </message>
    <message>
        <source>Edit &amp;User Trust Parameters</source>
        <translation>Editar a co&amp;nfiança</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fechar</translation>
    </message>
    <message>
        <source>Key Management</source>
        <translation>Gerenciamento de chaves</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Arquivo</translation>
    </message>
    <message>
        <source>Open &amp;Notepad</source>
        <translation>Abrir o &amp;Bloco de notas</translation>
    </message>
    <message>
        <source>Open &amp;WordPad</source>
        <translation>Abrir o &amp;WordPad</translation>
    </message>
    <message>
        <source>Wipe &amp;Out a File ...</source>
        <translation>&amp;Destruir um arquivo ...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Sair</translation>
    </message>
    <message>
        <source>&amp;PGP Operations</source>
        <translation>Operações &amp;PGP</translation>
    </message>
    <message>
        <source>&amp;Encrypt a File ...</source>
        <translation>&amp;Criptografar um arquivo ...</translation>
    </message>
    <message>
        <source>&amp;Decrypt a File ...</source>
        <translation>&amp;Descriptografar um arquivo ...</translation>
    </message>
    <message>
        <source>&amp;Sign a File ...</source>
        <translation>&amp;Assinar um arquivo ...</translation>
    </message>
    <message>
        <source>&amp;Key Management</source>
        <translation>&amp;Gerenciar chaves</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Configurações</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;juda</translation>
    </message>
    <message>
        <source>Tarn  &amp;Help ...</source>
        <translation>A&amp;juda do Tarn ...</translation>
    </message>
    <message>
        <source>PGP &amp;User&apos;s Guide Vol 1 ...</source>
        <translation>Guia do usuário do PGP vol. &amp;1 ...</translation>
    </message>
    <message>
        <source>PGP U&amp;ser&apos;s Guide Vol 2 ... </source>
        <translation>Guia do usuário do PGP vol. &amp;2 ...</translation>
    </message>
    <message>
        <source>&amp;About Tarn ...</source>
        <translation>&amp;Sobre o Tarn ...</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>There is no file %1.</source>
        <translation>O arquivo %1 não existe.</translation>
    </message>
    <message>
        <source>%1 is a folder. Tarn acts on one file at a time.</source>
        <translation>%1 é uma pasta. O Tarn trabalha com um arquivo por vez.</translation>
    </message>
    <message>
        <source>%1 is not a file: it is a pipe, a device or a socket. Tarn acts on files only.</source>
        <translation>%1 não é um arquivo: é um pipe, um dispositivo ou um socket. O Tarn trabalha apenas com arquivos.</translation>
    </message>
    <message>
        <source>Tarn may not read the file %1.</source>
        <translation>O Tarn não tem permissão para ler o arquivo %1.</translation>
    </message>
    <message>
        <source>Tarn takes one file at a time. Please drop a single file.</source>
        <translation>O Tarn aceita um arquivo por vez. Solte um único arquivo.</translation>
    </message>
    <message>
        <source>a text editor</source>
        <translation>um editor de texto</translation>
    </message>
    <message>
        <source>a word processor or text editor</source>
        <translation>um processador de texto ou editor de texto</translation>
    </message>
    <message>
        <source>Tarn&apos;s help</source>
        <translation>a ajuda do Tarn</translation>
    </message>
    <message>
        <source>the guide to PGP command lines</source>
        <translation>o guia das linhas de comando do PGP</translation>
    </message>
    <message>
        <source>GnuPG&apos;s manual</source>
        <translation>o manual do GnuPG</translation>
    </message>
    <message>
        <source>Tarn could not find a program on this computer to open %1.</source>
        <translation>O Tarn não encontrou neste computador um programa para abrir %1.</translation>
    </message>
    <message>
        <source> It is the file %1.</source>
        <translation> É o arquivo %1.</translation>
    </message>
    <message>
        <source> In a terminal, &apos;man %1&apos; shows it too.</source>
        <translation> Em um terminal, &quot;man %1&quot; também o mostra.</translation>
    </message>
    <message>
        <source>Tarn found an Error</source>
        <translation>O Tarn encontrou um erro</translation>
    </message>
    <message>
        <source>Missing Information</source>
        <translation>Informação faltando</translation>
    </message>
    <message>
        <source>Tarn has a problem</source>
        <translation>O Tarn tem um problema</translation>
    </message>
    <message>
        <source>Tarn Settings</source>
        <translation>Configurações do Tarn</translation>
    </message>
    <message>
        <source>Error while trying to read settings from TARN.INI file</source>
        <translation>Erro ao ler as configurações do arquivo TARN.INI</translation>
    </message>
    <message>
        <source>Error while trying to save settings to TARN.INI file</source>
        <translation>Erro ao salvar as configurações no arquivo TARN.INI</translation>
    </message>
    <message>
        <source>File Error while trying to read SRUN.BAT</source>
        <translation>Erro de arquivo ao ler SRUN.BAT</translation>
    </message>
    <message>
        <source>File Error while writting PGP Path to SRUN.BAT</source>
        <translation>Erro de arquivo ao gravar o caminho do PGP em SRUN.BAT</translation>
    </message>
    <message>
        <source>Since PGP is executed in DOS, its path cannot contain a space. Please either type the DOS name of the directory (e.g. C:\PROGRA~1\PGP.EXE for C:\Program Files\PGP.EXE) or add the directory to your path in AUTOEXEC.BAT and type only PGP.EXE here.</source>
        <translation>Como o PGP é executado no DOS, seu caminho não pode conter espaços. Digite o nome DOS do diretório (por exemplo, C:\PROGRA~1\PGP.EXE para C:\Program Files\PGP.EXE) ou adicione o diretório ao seu caminho no AUTOEXEC.BAT e digite aqui apenas PGP.EXE.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Erro de arquivo</translation>
    </message>
    <message>
        <source>Error while initializing Tarn</source>
        <translation>Erro ao iniciar o Tarn</translation>
    </message>
    <message>
        <source>Settings were saved</source>
        <translation>As configurações foram salvas</translation>
    </message>
    <message>
        <source>Please type in the file name</source>
        <translation>Digite o nome do arquivo</translation>
    </message>
    <message>
        <source>Please type in the name of the user for whom you are encrypting the file.</source>
        <translation>Digite o nome do usuário para quem você está criptografando o arquivo.</translation>
    </message>
    <message>
        <source>Please type in the file name.</source>
        <translation>Digite o nome do arquivo.</translation>
    </message>
    <message>
        <source>This file name cannot be passed on exactly as it is typed, so nothing was started. Please choose the file from the file list.</source>
        <translation>Este nome de arquivo não pode ser repassado exatamente como foi digitado, então nada foi iniciado. Escolha o arquivo na lista de arquivos.</translation>
    </message>
    <message>
        <source>PGP receives only nine words after the launcher script, and this command has more, so it was not started. Please shorten the list of user IDs.</source>
        <translation>O PGP recebe apenas nove palavras depois do script de início, e este comando tem mais, então ele não foi iniciado. Encurte a lista de IDs de usuário.</translation>
    </message>
    <message>
        <source>Tarn already runs in %1 but does not answer. No second Tarn was started, since the two would both write tarn.ini there. Close the Tarn that runs (or end it if it hangs), then start Tarn again.</source>
        <translation>O Tarn já está em execução em %1, mas não responde. Nenhum segundo Tarn foi iniciado, pois os dois gravariam tarn.ini ali. Feche o Tarn em execução (ou encerre-o se estiver travado) e inicie o Tarn novamente.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Caminho do PGP.EXE</translation>
    </message>
    <message>
        <source>Defaults for Encryption Window</source>
        <translation>Padrões para criptografar</translation>
    </message>
    <message>
        <source>Defaults for Decryption Window</source>
        <translation>Padrões para descriptografar</translation>
    </message>
    <message>
        <source>Defaults for Signing Files</source>
        <translation>Padrões para assinar</translation>
    </message>
    <message>
        <source>Defaults for Extracting Keys</source>
        <translation>Padrões para exportar</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>Saída &amp;ASCII</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>&amp;Destruir o original</translation>
    </message>
    <message>
        <source>&amp;Sign the output</source>
        <translation>A&amp;ssinar a saída</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) encryption</source>
        <translation>Cifra &amp;Idea (TM)</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>&amp;Manter a assinatura</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>&amp;Ver na tela</translation>
    </message>
    <message>
        <source>S&amp;eparate Signature and Store it</source>
        <translation>Separar e &amp;guardar assinatura</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>Nome do arquivo o&amp;riginal</translation>
    </message>
    <message>
        <source>Se&amp;parate Signature</source>
        <translation>Assinat&amp;ura separada</translation>
    </message>
    <message>
        <source>ASCII &amp;Output</source>
        <translation>Saída AS&amp;CII</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>&amp;Browse ...</source>
        <translation>&amp;Procurar ...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Ca&amp;ncelar</translation>
    </message>
</context>
<context>
    <name>SignWindow</name>
    <message>
        <source>Sign a File</source>
        <translation>Assinar um arquivo</translation>
    </message>
    <message>
        <source>&amp;Separate Signature from Message</source>
        <translation>Assinatura &amp;separada da mensagem</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>WipeWindow</name>
    <message>
        <source>Wipe Out a File</source>
        <translation>Destruir um arquivo</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
</TS>
