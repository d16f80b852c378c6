#!/usr/bin/env python3
"""Writes the help pages of Qyreth (mainwin/help/*.html and help.qrc).

One page per command with what it does, where it is in the menus and tool
bars, its default short-cut and the messages it shows; a page for the
properties dialog, one for the tool bars and a contents page. Run it again
after changing the tables below and commit the pages it writes.
"""
import html
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', 'mainwin', 'help')

# name, caption, default short-cut, what it does, messages
COMMANDS = [
    ('New', '新規作成(&N)', 'Ctrl+N', '開いている文書を閉じて、「無題」のデータを一つだけ持つ新しい文書を作ります。未保存の変更があれば保存するかどうかを尋ねます。', ['現在の変更を保存して新規作成しますか？']),
    ('Open', '開く(&O)', 'Ctrl+O', 'QYデータ（*.qy）の文書を開きます。開いた文書はファイルメニューの最近使った文書（五つまで）の先頭に入ります。', ['ファイルが存在しません.\r\nメニューから削除します.（最近使った文書のファイルがないとき）']),
    ('Save', '上書き保存(&S)', 'Ctrl+S', '文書を今のフォルダに上書きして保存します。まだ名前がなければ「名前を付けて保存」になります。', []),
    ('SaveAs', '名前を付けて保存(&A)', 'なし', '新しいフォルダを作り、その中に文書（フォルダ名.qy）と各データのテキストを保存します。', ['ファイル名が必要です']),
    ('Import', '階層付テキストのインポート(&I)', 'なし', '見出しの階層を持つテキストファイルを読み込み、見出しごとのデータとツリーを持つ文書にします。', ['インポートのためにルビファイルモードをテキスト含め方式にします.']),
    ('Export', '階層付テキストへのエクスポート(&E)', 'なし', 'ツリーの順に全データを階層付きのテキストファイル一つに書き出します。', ['エクスポートのためにルビファイルモードをテキスト含め方式にします.']),
    ('Print', '印刷(&P)', 'なし', 'データを印刷プログラム Folioset に渡して、原稿の体裁で印刷します。', ['エラー:Foliosetがこのパスには存在しません.\r\n（試したパス）', 'エラー:Foliosetを起動できません.']),
    ('End', '終了(&X)', 'なし', 'Qyreth を終了します。未保存の変更があれば保存するかどうかを尋ね、設定を保存します。', ['現在の変更を保存して終了しますか？']),
    ('Undo', '元に戻す(&U)', 'Ctrl+Z', 'エディタでの最後の編集を取り消します。ステータスバーの U: が戻せる回数です。', []),
    ('Redo', 'やりなおし(&R)', 'Ctrl+Y', '取り消した編集をやりなおします。ステータスバーの R: がやりなおせる回数です。', []),
    ('Cut', '切り取り(&T)', 'Ctrl+X', '選択した文字列をクリップボードに移します。', []),
    ('Copy', 'コピー(&C)', 'Ctrl+C', '選択した文字列をクリップボードにコピーします。', []),
    ('Paste', '貼り付け(&P)', 'Ctrl+V', 'クリップボードの文字列をカーソルの位置に貼り付けます。', []),
    ('SelAll', 'すべて選択(&L)', 'Ctrl+A', 'エディタの文章をすべて選択します。', []),
    ('LblNew', '新規作成(&N)', 'なし', 'タイトルを尋ねて新しいデータを作り、ラベル・ツリー・アイコンに加えます。', ['タイトルを入力してください.', '新規作成できませんでした.']),
    ('Title', 'タイトル変更(&T)', 'なし', '選んでいるデータ（またはフォルダ）のタイトルを変えます。タイトルはすべての表示で同じになります。', ['タイトルを入力してください.', '空欄は指定できません.やりなおしますか?', '（文字）の文字は使えません.やりなおしますか?', '同じタイトルが存在します.やりなおしますか?']),
    ('DataCopy', 'コピー(&O)', 'Ctrl+Alt+C', 'ツリーで選んだ枝のデータを、ほかの Qyreth からも読めるデータクリップボードにコピーします。', []),
    ('DataPaste', '貼り付け(&P)', 'Ctrl+Alt+V', 'データクリップボードのデータを、ツリーで選んだ場所の下に貼り付けます。', []),
    ('DataDelete', '削除(&D)', 'Ctrl+Del', '選んでいるデータ（またはフォルダ）を削除します。', ['これ以上削除できません.最低一つのデータが必要です.', '（タイトル）を削除しますか？', '選択されているタイトルは下位を持ちます。\r\n下位ごと削除しますか？', '削除に失敗しました']),
    ('SortLeft', '左端を揃える(&L)', 'なし', 'ラベルの左端を揃えます。', []),
    ('SortSeq', '上下をつなげる(&S)', 'なし', 'ラベルを上から順に隙間なくつなげます。', []),
    ('SortTre', 'ツリーにあわせる(&T)', 'なし', 'ラベルとデータの順をツリーの順にあわせます。フォルダは除きます。', []),
    ('TreAdd', '追加(&A)', 'なし', '選んでいるノードと同じ階層の最後に新しいデータを加えます。', ['新規作成に失敗しました.']),
    ('TreAddFirst', '先頭に追加(&R)', 'なし', '選んでいるノードと同じ階層の先頭に新しいデータを加えます。', ['新規作成に失敗しました.']),
    ('TreInsert', '挿入(&S)', 'なし', '選んでいるノードの前に新しいデータを挿入します。', ['新規作成に失敗しました.']),
    ('TreAddChild', '下位に追加(&C)', 'なし', '選んでいるノードの下位の最後に新しいデータを加えます。', ['新規作成に失敗しました.']),
    ('TreAddChildFirst', '下位の先頭に追加(&L)', 'なし', '選んでいるノードの下位の先頭に新しいデータを加えます。', ['新規作成に失敗しました.']),
    ('TreAddFolder', 'フォルダ追加(&F)', 'なし', 'データを持たないフォルダをツリーに加えます。', ['フォルダ作成に失敗しました.']),
    ('MoveNext', '次へ移動させる(&N)', 'Ctrl+Alt+N', '選んでいるノードをツリーの一つ後ろへ移します。', ['ノードの移動は仮想一括表示Lv3を解除してから行ってください.']),
    ('MovePrev', '前へ移動させる(&E)', 'Ctrl+Alt+P', '選んでいるノードをツリーの一つ前へ移します。', ['ノードの移動は仮想一括表示Lv3を解除してから行ってください.']),
    ('IconSort', '並べ替え(&S)', 'なし', 'アイコンを並べ替えます。', []),
    ('IconSortReset', '並べ替えのリセット(&R)', 'なし', 'アイコンの並べ替えを元に戻します。', []),
    ('Find', '検索(&F)', 'Ctrl+F', '検索ダイアログを開き、エディタの文章から文字列（正規表現も可）を探します。', []),
    ('Replace', '置換(&R)', 'Ctrl+R', '置換ダイアログを開き、エディタの文章の文字列を置き換えます。', []),
    ('FindAll', '全データから検索(&A)', 'Ctrl+Alt+F', 'すべてのデータの文章から文字列を探します。', []),
    ('ReplaceAll', '全データでの置換(&P)', 'Ctrl+Alt+R', 'すべてのデータの文章で文字列を置き換えます。', []),
    ('DataFind', 'データ検索(&D)', 'なし', 'データ検索ウィンドウでタイトルや文章からデータを探します。', []),
    ('RubyFind', 'ルビ検索(&B)', 'なし', 'ルビの付いた文字列を探します。ルビモードのときに使えます。', []),
    ('Lexoscope', '文章解析(&T)', 'なし', '表示されている文章を文章解析プログラム Lexoscope に渡して解析します。', ['エラー:Lexoscope.exeがこのパスには存在しません.\r\n（試したパス）']),
    ('vToolBar', 'ツールバーを表示する(&B)', 'なし', 'ツールバーを表示するかどうかを切り替えます。<a href="ToolBars.html">ツールバー</a>も見てください。', []),
    ('vLbl', 'ラベル構成(&L)', 'Ctrl+L', '左の表示をラベルの板にします。', []),
    ('vTre', 'ツリー構成(&T)', 'Ctrl+T', '左の表示をツリーにします。', []),
    ('vIco', 'アイコン構成(&I)', 'Ctrl+I', '左の表示をアイコンにします。', []),
    ('VELv1', '仮想一括表示Lv1(&1)', 'なし', '選んだデータとその前後をつなげてエディタに表示します。', []),
    ('VELv2', '仮想一括表示Lv2(&2)', 'なし', 'ツリーの枝のデータをつなげてエディタに表示します。', []),
    ('VELv3', '仮想一括表示Lv3(&3)', 'なし', '全データをツリーの順につなげてエディタに表示します。', []),
    ('VELv4', '仮想一括表示Lv4(&4)', 'なし', '全データをラベルの順につなげてエディタに表示します。', []),
    ('HorzText', '横書き(&H)', 'Ctrl+K', 'エディタを横書きにします。', []),
    ('VertText', '縦書き(&V)', 'Ctrl+J', 'エディタを縦書き（上から下、右から左）にします。', []),
    ('CountG', '原稿用紙換算(&G)', 'Ctrl+G', '今のデータを 20字×20行 の原稿用紙の枚数に換算し、ステータスバーに出します。', []),
    ('CountP', '指定頁換算(&P)', 'Ctrl+P', '今のデータをプロパティで決めた頁（字数×行数）に換算します。', []),
    ('RubyMode', 'ルビモード(&M)', 'なし', 'ルビを表示して編集できるモードを切り替えます。', []),
    ('RubyOn', 'ルビふり(&O)', 'なし', '選択した文字列にルビを付けます。', ['ルビ文字を入力してください.']),
    ('RubyOff', 'ルビとり(&F)', 'なし', 'カーソルの位置のルビを取り除きます。', []),
    ('AutoScrollUp', '自動スクロール↑(&U)', 'なし', '一定の間隔で文章を一行ずつ戻す自動スクロールを始めます（もう一度で止めます）。', []),
    ('AutoScrollDown', '自動スクロール↓(&D)', 'なし', '一定の間隔で文章を一行ずつ進める自動スクロールを始めます（もう一度で止めます）。', []),
    ('Property', 'プロパティ(&S)', 'なし', 'プロパティダイアログを開き、表示・エディタ・短縮キー・ツールバーなどを設定します。<a href="TPropertyDialog.html">プロパティダイアログ</a>を見てください。', []),
    ('ConfigOpen', '設定ファイルを読み込む(&I)', 'なし', '書き出しておいた設定ファイル（*.cfg）を読み込み、すぐに使います。最近使った文書の一覧は変わりません。', ['Configファイル読み込みエラーが起こりました.\r\niniファイルの読み込みに切り替えます.']),
    ('ConfigSave', '設定ファイルを書き出す(&X)', 'なし', '今の設定を設定ファイル（*.cfg）に書き出します。', []),
    ('Help', 'ヘルプ(&C)', 'F1', 'このヘルプを目次から開きます。', []),
    ('PostItList', '付箋リスト', 'なし', '文章に貼った付箋の一覧を出し、選んだ付箋の場所へ移ります。', ['付箋はありません.']),
    ('PostItOn', '付箋つけ', 'なし', '選択した文字列に赤・黄・青の付箋を貼ります。', []),
    ('PostItOff', '付箋とり', 'なし', 'カーソルの行の付箋をはがします。', ['この付箋をはがしますか？']),
    ('LinkData', 'データ／画像リンク', 'なし', '選択した文字列（またはカーソルの段落の画像ファイル名）のデータや画像を表示します。', []),
    ('menuToolCountReset', '標準換算で再計算(&R)', 'なし', '全データを標準の単位で数えなおします。', []),
]

# Menu structure: (caption, [items]); an item is a command name or a submenu tuple.
MENUS = [
    ('ファイル(&F)', ['New', 'Open', 'Save', 'SaveAs', 'Import', 'Export', 'Print', 'End']),
    ('編集(&E)', ['Undo', 'Redo', 'Cut', 'Copy', 'Paste', 'SelAll',
                 ('ラベル編集(&L)', ['LblNew', 'Title', 'DataCopy', 'DataPaste', 'DataDelete',
                                  ('整列(&S)', ['SortLeft', 'SortSeq', 'SortTre'])]),
                 ('ツリー編集(&H)', ['TreAdd', 'TreAddFirst', 'TreInsert', 'TreAddChild',
                                  'TreAddChildFirst', 'TreAddFolder', 'Title', 'DataCopy',
                                  'DataPaste', 'DataDelete', 'MoveNext', 'MovePrev']),
                 ('アイコン編集(&I)', ['LblNew', 'Title', 'DataCopy', 'DataPaste', 'DataDelete',
                                   ('並べ替え(&S)', ['IconSort', 'IconSortReset'])]),
                 'LinkData']),
    ('検索(&S)', ['Find', 'Replace', 'FindAll', 'ReplaceAll', 'DataFind', 'RubyFind', 'Lexoscope']),
    ('表示(&V)', ['vToolBar', 'vLbl', 'vTre', 'vIco', 'VELv1', 'VELv2', 'VELv3', 'VELv4',
                 'HorzText', 'VertText']),
    ('ツール(&T)', ['CountG', 'CountP', 'menuToolCountReset', 'RubyMode',
                  ('ルビ編集(&E)', ['RubyOn', 'RubyOff']), 'PostItList',
                  ('付箋編集', ['PostItOn', 'PostItOff']), 'AutoScrollUp', 'AutoScrollDown',
                  'Property', 'ConfigOpen', 'ConfigSave']),
    ('ヘルプ(&H)', ['Help']),
]

BARS = [
    ('ファイル', ['New', 'Open', 'Save', 'SaveAs', 'Import', 'Export', 'Print']),
    ('データ', ['LblNew', 'Title', 'DataCopy', 'DataPaste', 'DataDelete', 'LinkData']),
    ('テキスト', ['Undo', 'Redo', 'Cut', 'Copy', 'Paste', 'SelAll']),
    ('検索', ['Find', 'Replace', 'FindAll', 'ReplaceAll', 'DataFind', 'RubyFind', 'Lexoscope']),
    ('表示', ['vLbl', 'vTre', 'vIco', 'VELv1', 'VELv2', 'VELv3', 'VELv4', 'HorzText', 'VertText']),
    ('ツール', ['CountG', 'CountP', 'menuToolCountReset', 'RubyMode', 'RubyOn', 'RubyOff',
              'PostItList', 'PostItOn', 'PostItOff', 'AutoScrollUp', 'AutoScrollDown',
              'Property', 'Help']),
    ('ツリーパネル', ['TreAdd', 'TreAddFirst', 'TreInsert', 'TreAddChild', 'TreAddChildFirst',
                  'TreAddFolder', 'MoveNext', 'MovePrev']),
]

CAPTION = {c[0]: c[1] for c in COMMANDS}


def plain(caption):
    return re.sub(r'\(&(.)\)', r'(\1)', caption)


def menu_paths(name):
    paths = []

    def walk(path, items):
        for item in items:
            if isinstance(item, tuple):
                walk(path + [plain(item[0])], item[1])
            elif item == name:
                paths.append(' → '.join(path + [plain(CAPTION[name])]))
    for caption, items in MENUS:
        walk([plain(caption)], items)
    return paths


def page(title, body):
    return ('<!DOCTYPE html>\n<html lang="ja"><head><meta charset="utf-8">'
            f'<title>{html.escape(title)}</title></head><body>\n{body}\n'
            '<hr><p><a href="index.html">目次へ</a></p>\n</body></html>\n')


def message_html(m):
    return html.escape(m).replace('\r\n', '<br>')


def command_page(name, caption, key, what, messages):
    paths = menu_paths(name)
    bars = [b for b, names in BARS if name in names]
    body = [f'<h1>{html.escape(plain(caption))}</h1>', '<!--state-->', f'<p>{what}</p>',
            '<h2>メニュー</h2>',
            '<ul>' + ''.join(f'<li>{html.escape(p)}</li>' for p in paths) + '</ul>'
            if paths else '<p>メニューにはありません。</p>',
            '<h2>ボタン</h2>',
            '<p>' + '、'.join(f'ツールバー「{b}」' for b in bars) + 'にあります。</p>'
            if bars else '<p>ツールバーにはありません。</p>',
            '<h2>ショートカット</h2>',
            f'<p>{html.escape(key)}（プロパティダイアログの「ショートカット」で変えられます）</p>',
            '<h2>メッセージ</h2>']
    if messages:
        body.append('<ul>' + ''.join(f'<li>{message_html(m)}</li>' for m in messages) + '</ul>')
    else:
        body.append('<p>このコマンドが出すメッセージはありません。</p>')
    return page(plain(caption), '\n'.join(body))


DIALOG = page('プロパティダイアログ', '''<h1>プロパティダイアログ</h1>
<p>ツール → プロパティ(S) で開きます。ページを切り替えて、全般・ラベル・ツリー・アイコン・エディタ・禁則・カウント・ルビ・ショートカット・自動保存・印刷の設定を変えます。右の欄には、マウスの下にある項目の説明が出ます。</p>
<h2>ボタン</h2>
<ul><li>OK：設定をすべて使い、ダイアログを閉じます。</li>
<li>適用：変えた設定をすぐに試します。</li>
<li>キャンセル：変えた設定を捨てて、開いたときの状態に戻します。</li></ul>
<h2>全般</h2>
<p>ツールバーのボタンは、押し込んだ状態にすると表示されなくなります。各ツールバーの最初のボタン「このツールバーの表示」を押し込むと、ツールバーごと隠れます。ユーザーインターフェイスは「標準」と「小さめ」から選びます（<a href="ToolBars.html">ツールバー</a>）。「ポップアップ表示する」でツールバーとラベル欄のヒントを出します。</p>
<h2>ショートカット</h2>
<p>ほかのコマンドが使っているキーは割り当てられません。</p>
<h2>メッセージ</h2>
<ul><li>「（コマンド）」に割り当て済みのキーです.</li>
<li>20バイトまでです（半角20文字／全角10文字）</li></ul>''')

TOOLBARS = page('ツールバー', '''<h1>ツールバー</h1>
<p>メニューの下に六つのツールバー（ファイル・データ・テキスト・検索・表示・ツール）があります。各ツールバーの左端の紺色のつまみをドラッグすると、ツールバーを動かせます。放すと、ツールバーは行にそろって左から詰めて並びます。</p>
<p>ツリーの上にはツリー用のツールバーがあります。</p>
<h2>大きさ</h2>
<p>プロパティダイアログの「ユーザーインターフェイス」で「標準」にすると、ボタン・タブ・メニューが大きくなり、タブに Label・Tree・Icon と出ます。「小さめ」では小さくなります。</p>
<h2>表示と非表示</h2>
<p>表示 → ツールバーを表示する(B) でツールバー全体を隠したり出したりします。ボタンごとの表示は<a href="TPropertyDialog.html">プロパティダイアログ</a>で決めます。</p>
<h2>カーソル位置</h2>
<p>メニューの右端に、エディタのカーソル位置（段落:バイト / 行:バイト）が出ます。</p>''')


def main():
    os.makedirs(OUT, exist_ok=True)
    files = []
    for name, caption, key, what, messages in COMMANDS:
        with open(os.path.join(OUT, name + '.html'), 'w', encoding='utf-8', newline='\n') as f:
            f.write(command_page(name, caption, key, what, messages))
        files.append(name + '.html')
    for name, text in (('TPropertyDialog', DIALOG), ('ToolBars', TOOLBARS)):
        with open(os.path.join(OUT, name + '.html'), 'w', encoding='utf-8', newline='\n') as f:
            f.write(text)
        files.append(name + '.html')
    items = []
    for caption, names in MENUS:
        seen = []

        def collect(entries):
            for e in entries:
                if isinstance(e, tuple):
                    collect(e[1])
                elif e not in seen:
                    seen.append(e)
        collect(names)
        items.append(f'<h2>{html.escape(plain(caption))}</h2><ul>' + ''.join(
            f'<li><a href="{n}.html">{html.escape(plain(CAPTION[n]))}</a></li>' for n in seen)
            + '</ul>')
    index = page('Qyreth ヘルプ', '<h1>Qyreth ヘルプ</h1>\n<p>Qyreth は長い日本語の文章を、'
                 'ラベル・ツリー・アイコンで組み立てながら書くためのプログラムです。'
                 'コマンドの説明はメニューの順に並んでいます。</p>\n'
                 + '\n'.join(items) + '\n<h2>そのほか</h2><ul>'
                 '<li><a href="TPropertyDialog.html">プロパティダイアログ</a></li>'
                 '<li><a href="ToolBars.html">ツールバー</a></li></ul>')
    with open(os.path.join(OUT, 'index.html'), 'w', encoding='utf-8', newline='\n') as f:
        f.write(index.replace('<hr><p><a href="index.html">目次へ</a></p>\n', ''))
    files.append('index.html')
    with open(os.path.join(OUT, 'help.qrc'), 'w', encoding='utf-8', newline='\n') as f:
        f.write('<RCC>\n  <qresource prefix="/help">\n')
        for name in sorted(files):
            f.write(f'    <file>{name}</file>\n')
        f.write('  </qresource>\n</RCC>\n')


if __name__ == '__main__':
    main()
